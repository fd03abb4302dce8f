#include "platform/serial/SerialApi.h"
