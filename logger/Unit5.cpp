#include "logger/Unit5.h"
