// A seam on the allocator: a test binary that links AllocationFaults.cpp has
// every operator new counted while armed, and the nth of them fails as if
// memory had run out (nothrow forms give null, the others throw bad_alloc).
// Tests of the whole desktop program count only the calls made from the
// binary's own code: Qt's and the C++ library's do not promise to survive it.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

#include "platform/MessageSink.h"

namespace quelvane::test {

enum class TCallers { All, Program };

class AllocationFaults {
 public:
  // Counts from here; allocation number n (from 1) fails, 0 fails none.
  static void Arm(long n, TCallers callers = TCallers::All);
  static void Disarm();
  // Allocations since Arm, and those of them not yet freed.
  static long Count();
  static long Live();
  // The size of the largest of them, in bytes.
  static std::size_t Largest();
  // Whether the nth allocation came, and failed.
  static bool Injected();
};

// Arms for the lifetime of a scope.
class FailAllocation {
 public:
  explicit FailAllocation(long n, TCallers callers = TCallers::All) { AllocationFaults::Arm(n, callers); }
  ~FailAllocation() { AllocationFaults::Disarm(); }
  FailAllocation(const FailAllocation&) = delete;
  FailAllocation& operator=(const FailAllocation&) = delete;
};

// Collects the program's messages without allocating, so that it never
// takes part in the count: how many, and the last one's text.
class QuietSink : public TMessageSink {
 public:
  QuietSink() : Previous(SetMessageSink(this)) {}
  ~QuietSink() override { SetMessageSink(Previous); }
  QuietSink(const QuietSink&) = delete;
  QuietSink& operator=(const QuietSink&) = delete;
  void Show(const std::string& text, const std::string&) override {
    ++Shown;
    std::strncpy(Last, text.c_str(), sizeof Last - 1);
  }
  int Shown = 0;
  char Last[80] = {};

 private:
  TMessageSink* Previous;
};

}  // namespace quelvane::test
