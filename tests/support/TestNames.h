// Test names made from free text: letters and digits kept, the rest '_'.
#pragma once

#include <cctype>
#include <string>

namespace quelvane::test {

inline std::string TestName(std::string text) {
  for (char& c : text)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return text;
}

// For INSTANTIATE_TEST_SUITE_P over cases with a `what` field.
struct NameByWhat {
  template <typename Info>
  std::string operator()(const Info& info) const {
    return TestName(info.param.what);
  }
};

}  // namespace quelvane::test
