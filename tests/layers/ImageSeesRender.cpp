// Must not build: the picture store sits below the renderer.
#include "render/MorphRenderer.h"
