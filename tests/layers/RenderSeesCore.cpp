// Builds: the renderer reaches its own layer and those below it.
#include "image/Dib.h"
#include "platform/Wrap.h"
#include "project/MorphMesh.h"
#include "render/MorphRenderer.h"
