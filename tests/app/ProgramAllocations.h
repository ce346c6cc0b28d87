// A seam on the allocator for tests of the whole desktop program: a test
// binary that links ProgramAllocations.cpp has, while armed, every operator
// new that the program's own code calls counted, and the nth of them fails as
// if memory had run out (nothrow forms give null, the others throw
// bad_alloc). Allocations made inside Qt's and the C++ library's own code are
// neither counted nor failed: those libraries do not promise to survive it.
#pragma once

namespace quelvane::test {

class ProgramAllocations {
 public:
  // Counts from here; allocation number n (from 1) fails, 0 fails none.
  static void Arm(long n);
  static void Disarm();
  // Allocations counted since Arm, and those of them not yet freed.
  static long Count();
  static long Live();
  // Whether the nth allocation came, and failed.
  static bool Injected();
};

// Arms for the lifetime of a scope.
class FailProgramAllocation {
 public:
  explicit FailProgramAllocation(long n) { ProgramAllocations::Arm(n); }
  ~FailProgramAllocation() { ProgramAllocations::Disarm(); }
  FailProgramAllocation(const FailProgramAllocation&) = delete;
  FailProgramAllocation& operator=(const FailProgramAllocation&) = delete;
};

}  // namespace quelvane::test
