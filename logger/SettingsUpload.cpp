#include "logger/SettingsUpload.h"
