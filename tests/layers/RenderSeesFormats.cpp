// Must not build: the core reads and writes no PNG, JPEG or video itself.
#include "imageio/PictureReader.h"
#include "video/VideoWriter.h"
