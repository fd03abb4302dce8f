#include "platform/clock/IntText.h"
