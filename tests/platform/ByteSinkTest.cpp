#include "platform/ByteSink.h"

#include <gtest/gtest.h>

#include <string>

namespace quelvane {
namespace {

TEST(MemorySink, KeepsEveryWriteInOrder) {
  TMemorySink out;
  EXPECT_TRUE(out.Write("ab", 2));
  EXPECT_TRUE(out.Write("", 0));
  EXPECT_TRUE(out.Write("c\0d", 3));
  EXPECT_EQ(out.Bytes(), std::string("abc\0d", 5));
}

// A limited sink takes what fits, as a full disk does, and refuses the
// write that goes past; nothing more is taken after that.
TEST(MemorySink, RefusesTheWriteThatGoesPastItsLimit) {
  TMemorySink out(5);
  EXPECT_TRUE(out.Write("abc", 3));
  EXPECT_FALSE(out.Write("defg", 4));
  EXPECT_EQ(out.Bytes(), "abcde");
  EXPECT_FALSE(out.Write("h", 1));
  EXPECT_TRUE(out.Write("", 0));
  EXPECT_EQ(out.Bytes(), "abcde");
  TMemorySink exact(3);
  EXPECT_TRUE(exact.Write("xyz", 3));
  TMemorySink none(0);
  EXPECT_FALSE(none.Write("x", 1));
  EXPECT_EQ(none.Bytes(), "");
}

}  // namespace
}  // namespace quelvane
