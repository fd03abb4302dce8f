#include "logger/Readout.h"
