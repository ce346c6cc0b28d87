// Modules of the program's own that are loaded on first use, so that the
// heavy libraries behind them (video encoding, face finding, triangulation)
// cost a program nothing at start-up and nothing at all when it never needs
// them. A module is a shared library "libquelvane-NAME.so" that exports
// quelvane_plugin_abi(), returning TPlugin::Abi, and its entry points.
#pragma once

#include <string>
#include <vector>

namespace quelvane {

class TPlugin {
 public:
  // Bumped whenever an entry point of any module changes, so that a module
  // left over from another build is refused instead of called wrongly.
  static constexpr int Abi = 1;

  // Loads the module once per process; later calls return the same result.
  static const TPlugin& Load(const std::string& name);

  bool Loaded() const { return Handle != nullptr; }
  // Why the module could not be loaded: the folders searched and the loader's
  // own words (such as a library the module needs that is not installed).
  const std::string& Reason() const { return Reason_; }
  // An entry point of a loaded module; null when it has none of that name.
  void* Symbol(const char* name) const;

  // The folders searched, in order: $QUELVANE_PLUGIN_DIR, the executable's
  // own folder, ../lib/quelvane beside it (the installed layout) and, for a
  // program run from the build tree, the tree's module folder.
  static std::vector<std::string> SearchFolders();

 private:
  void* Handle = nullptr;
  std::string Reason_;
};

}  // namespace quelvane
