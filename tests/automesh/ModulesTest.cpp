// Neither program pays for Qhull or dlib at start-up: only the modules,
// loaded when a command needs them, link those libraries.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace quelvane {
namespace {

std::vector<std::string> Split(const std::string& list) {
  std::vector<std::string> items;
  std::stringstream in(list);
  for (std::string item; std::getline(in, item, ',');) items.push_back(item);
  return items;
}

// The shared libraries a file names as NEEDED, as the dynamic loader reads them.
std::string NeededBy(const std::string& path) {
  std::string out;
  FILE* pipe = ::popen(("readelf -d '" + path + "'").c_str(), "r");
  if (!pipe) return out;
  char line[512];
  while (std::fgets(line, sizeof line, pipe))
    if (std::string(line).find("(NEEDED)") != std::string::npos) out += line;
  ::pclose(pipe);
  return out;
}

TEST(ModulesTest, NoProgramLinksQhullOrDlib) {
  for (const std::string& program : Split(QUELVANE_PROGRAMS)) {
    const std::string needed = NeededBy(program);
    ASSERT_NE(needed.find("libc.so"), std::string::npos) << program << " could not be read";
    EXPECT_EQ(needed.find("qhull"), std::string::npos) << program << "\n" << needed;
    EXPECT_EQ(needed.find("dlib"), std::string::npos) << program << "\n" << needed;
  }
}

TEST(ModulesTest, EachModuleLinksOnlyItsOwnLibrary) {
  const std::vector<std::string> modules = Split(QUELVANE_MODULES);
  ASSERT_EQ(modules.size(), 2u);
  const std::string triangulate = NeededBy(modules[0]), faces = NeededBy(modules[1]);
  EXPECT_NE(triangulate.find("libqhull_r"), std::string::npos) << triangulate;
  EXPECT_EQ(triangulate.find("dlib"), std::string::npos) << triangulate;
  // Without dlib (a package only recommended) Triangulate still works.
  EXPECT_NE(faces.find("libdlib"), std::string::npos) << faces;
  EXPECT_EQ(faces.find("qhull"), std::string::npos) << faces;
}

}  // namespace
}  // namespace quelvane
