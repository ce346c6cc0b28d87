// Must not build: the Qt side of the platform sits above the core's platform.
#include "qt/platform/Dialog.h"
