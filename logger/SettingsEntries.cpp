#include "logger/SettingsEntries.h"
