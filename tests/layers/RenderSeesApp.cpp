// Must not build: the renderer cannot reach the desktop program.
#include "app/MorphFrame.h"
