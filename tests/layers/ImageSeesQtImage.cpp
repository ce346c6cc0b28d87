// Must not build: the picture windows sit above the core's pictures.
#include "qt/image/PictureWindow.h"
