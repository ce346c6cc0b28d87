// The rows of the BMP conformance suite's expectations (tests/data/bmpsuite).
#pragma once

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestNames.h"

namespace quelvane::test {

// Turns the suite's tab-separated expectations into one record per picture, which tests can run
// over, print by path and name. Columns are read in a fixed order, and number columns left blank
// become 0.
struct SuiteFile {
  std::string Path;  // relative to the suite folder, e.g. "g/pal8.bmp"
  bool Loads = false;
  int Bits = 0;
  int Width = 0;
  int Height = 0;
  friend void PrintTo(const SuiteFile& f, std::ostream* os) { *os << f.Path; }
};

inline std::string SuiteDir() { return std::string(QUELVANE_TEST_DATA) + "/bmpsuite/"; }

// A table that can't be opened gives an empty list, not an error: the reads just fail.
inline std::vector<SuiteFile> SuiteFiles() {
  std::vector<SuiteFile> files;
  std::ifstream in(SuiteDir() + "expected.tsv");
  std::string line;
  std::getline(in, line);  // column names
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    SuiteFile f;
    std::string expected, bits, width, height;
    std::getline(fields, f.Path, '\t');
    std::getline(fields, expected, '\t');
    std::getline(fields, bits, '\t');
    std::getline(fields, width, '\t');
    std::getline(fields, height, '\t');
    f.Loads = expected == "load";
    // std::stoi throws on an empty string, so blank columns are caught first.
    f.Bits = bits.empty() ? 0 : std::stoi(bits);
    f.Width = width.empty() ? 0 : std::stoi(width);
    f.Height = height.empty() ? 0 : std::stoi(height);
    files.push_back(f);
  }
  return files;
}

// "g/pal8.bmp" becomes "g_pal8_bmp", as googletest allows no slash or dot in a parameter's name.
inline std::string SuiteTestName(const SuiteFile& f) { return TestName(f.Path); }

}  // namespace quelvane::test
