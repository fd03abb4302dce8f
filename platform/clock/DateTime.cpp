#include "platform/clock/DateTime.h"
