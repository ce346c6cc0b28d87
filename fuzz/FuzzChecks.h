// The checks behind each fuzz target. Each takes one input, runs it through
// the code under test and returns what went wrong, or an empty string. The
// fuzzers abort on a non-empty answer; the regression tests replay stored
// inputs through the same checks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quelvane::fuzz {

// The input as a Windows bitmap file read from memory.
std::string CheckBitmap(const std::uint8_t* data, std::size_t size);
// The input as a PNG, JPEG or WebP file, given to each decoder.
std::string CheckPicture(const std::uint8_t* data, std::size_t size);
// The input as a project file, loaded over a project with content.
std::string CheckProject(const std::uint8_t* data, std::size_t size);
// The input as a description of pictures, a project and a range of frames,
// rendered three ways that must agree byte for byte.
std::string CheckRender(const std::uint8_t* data, std::size_t size);

// A directory of this process for the files a check writes; removed at exit.
const std::string& ScratchDir();

}  // namespace quelvane::fuzz
