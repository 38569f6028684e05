#include "platform/device/in_memory_device.h"
