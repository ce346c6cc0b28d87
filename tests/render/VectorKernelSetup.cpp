// The renderer tests draw as the programs do, with the vector kernel; the
// tests that compare it with the plain one ask for that one explicitly.
#include "render/SpanKernelVector.h"

namespace {
const bool Installed = (quelvane::InstallVectorSpanKernel(), true);
}  // namespace
