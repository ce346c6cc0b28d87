// The span kernel on vector instructions (Highway, the instruction set picked
// when the program runs). A library of its own beside the core: programs that
// want it install it once at start-up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/SpanKernel.h"

namespace quelvane {

// Makes the renderer draw with the vector kernel.
void InstallVectorSpanKernel();

// The same bytes as DrawSpanPlain and DrawSpansPlain.
void DrawSpanVector(const TSpan& span);
void DrawSpansVector(const TSpan& common, const TSpanRow* rows, int n);

// The instruction sets the vector kernel was built for that this processor
// has, best first, and a way to run it on one of them (0: the best again).
std::vector<std::int64_t> SpanKernelTargets();
void UseSpanKernelTarget(std::int64_t target);
std::string SpanKernelTargetName(std::int64_t target);

}  // namespace quelvane
