// Replaces the global operator new and delete of the test binary. Each block
// carries a small header that says whether it was made while armed, so that
// frees of older blocks do not count against the live ones. The code under
// test is linked into the binary itself, so a call from the binary's own text
// is the program's.
#include "tests/support/AllocationFaults.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

extern "C" char __executable_start;
extern "C" char etext;

namespace quelvane::test {
namespace {

std::atomic<bool> Armed{false};
std::atomic<bool> ProgramOnly{false};
std::atomic<long> FailAt{0};
std::atomic<long> Counted{0};
std::atomic<long> LiveBlocks{0};
std::atomic<bool> Failed{false};
std::atomic<std::size_t> LargestSize{0};
std::atomic<std::uint32_t> Generation{1};

// Keeps the alignment operator new promises.
struct alignas(std::max_align_t) THeader {
  std::uint32_t Magic;
  std::uint32_t Generation;  // 0: made while not armed
};
constexpr std::uint32_t HeaderMagic = 0x51A110C8;

bool FromProgram(const void* caller) {
  const auto* p = static_cast<const char*>(caller);
  return p >= &__executable_start && p < &etext;
}

void* Allocate(std::size_t size, const void* caller, bool& refused) {
  refused = false;
  std::uint32_t generation = 0;
  if (Armed.load() && (!ProgramOnly.load() || FromProgram(caller))) {
    const long n = Counted.fetch_add(1) + 1;
    for (std::size_t seen = LargestSize.load(); size > seen && !LargestSize.compare_exchange_weak(seen, size);) {
    }
    if (n == FailAt.load()) {
      Failed = true;
      refused = true;
      return nullptr;
    }
    generation = Generation.load();
  }
  auto* h = static_cast<THeader*>(std::malloc(sizeof(THeader) + (size ? size : 1)));
  if (!h) {
    refused = true;
    return nullptr;
  }
  h->Magic = HeaderMagic;
  h->Generation = generation;
  if (generation != 0) ++LiveBlocks;
  return h + 1;
}

void Free(void* p) {
  if (!p) return;
  THeader* h = static_cast<THeader*>(p) - 1;
  if (h->Magic != HeaderMagic) std::abort();  // not one of ours: a mismatched delete
  if (h->Generation != 0 && h->Generation == Generation.load()) --LiveBlocks;
  h->Magic = 0;
  std::free(h);
}

[[gnu::noinline]] void* AllocateOrThrow(std::size_t size, const void* caller) {
  bool refused = false;
  void* p = Allocate(size, caller, refused);
  if (refused) throw std::bad_alloc();
  return p;
}

}  // namespace

void AllocationFaults::Arm(long n, TCallers callers) {
  ProgramOnly = callers == TCallers::Program;
  ++Generation;
  Counted = 0;
  LiveBlocks = 0;
  LargestSize = 0;
  Failed = false;
  FailAt = n;
  Armed = true;
}

void AllocationFaults::Disarm() { Armed = false; }
long AllocationFaults::Count() { return Counted.load(); }
long AllocationFaults::Live() { return LiveBlocks.load(); }
std::size_t AllocationFaults::Largest() { return LargestSize.load(); }
bool AllocationFaults::Injected() { return Failed.load(); }

}  // namespace quelvane::test

using quelvane::test::AllocateOrThrow;

[[gnu::noinline]] void* operator new(std::size_t size) { return AllocateOrThrow(size, __builtin_return_address(0)); }
[[gnu::noinline]] void* operator new[](std::size_t size) { return AllocateOrThrow(size, __builtin_return_address(0)); }
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  bool refused = false;
  return quelvane::test::Allocate(size, __builtin_return_address(0), refused);
}
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  bool refused = false;
  return quelvane::test::Allocate(size, __builtin_return_address(0), refused);
}
void operator delete(void* p) noexcept { quelvane::test::Free(p); }
void operator delete[](void* p) noexcept { quelvane::test::Free(p); }
void operator delete(void* p, std::size_t) noexcept { quelvane::test::Free(p); }
void operator delete[](void* p, std::size_t) noexcept { quelvane::test::Free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { quelvane::test::Free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { quelvane::test::Free(p); }
