/*
 * Finds, opens and checks a module by name, and keeps the outcome for the rest of the process.
 * Load goes through the folders in search order and stops at the first that has the file, even if
 * that file then proves unusable; Symbol looks names up in the opened module and gives null when
 * none was opened.
 */
#include "platform/Plugin.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

namespace quelvane {
namespace {

std::string ExecutableFolder() {
  std::error_code error;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : exe.parent_path().string();
}

bool IsWithin(const std::string& path, const std::string& folder) {
  if (folder.empty() || path.size() < folder.size()) return false;
  // The slash test keeps /a/build2 from counting as within /a/build.
  return path.compare(0, folder.size(), folder) == 0 && (path.size() == folder.size() || path[folder.size()] == '/');
}

}  // namespace

std::vector<std::string> TPlugin::SearchFolders() {
  std::vector<std::string> folders;
  if (const char* dir = std::getenv("QUELVANE_PLUGIN_DIR"); dir && *dir) folders.emplace_back(dir);
  const std::string exe = ExecutableFolder();
  if (!exe.empty()) {
    folders.push_back(exe);
    // A program in /opt/q/bin looks in /opt/q/lib/quelvane.
    folders.push_back((std::filesystem::path(exe).parent_path() / "lib" / "quelvane").string());
  }
#ifdef QUELVANE_BUILD_TREE
  // Only a program that lives in the build tree looks there: an installed one
  // must never pick up a stale module from a developer's build.
  if (IsWithin(exe, QUELVANE_BUILD_TREE)) folders.emplace_back(QUELVANE_BUILD_PLUGIN_DIR);
#else
  (void)IsWithin;
#endif
  return folders;
}

const TPlugin& TPlugin::Load(const std::string& name) {
  static std::mutex lock;
  static std::map<std::string, std::unique_ptr<TPlugin>> loaded;
  // Held through the whole search, so threads asking for one name load it once; a module's
  // initialisers must not call Load, as the mutex isn't recursive.
  const std::lock_guard<std::mutex> guard(lock);
  auto& plugin = loaded[name];
  // Failures are remembered too: a module installed after a failed Load is not found until the
  // program restarts.
  if (plugin) return *plugin;
  plugin = std::make_unique<TPlugin>();
  const std::string file = "libquelvane-" + name + ".so";
  std::string searched;
  for (const auto& folder : SearchFolders()) {
    const std::string path = (std::filesystem::path(folder) / file).string();
    if (!searched.empty()) searched += ", ";
    searched += folder;
    if (::access(path.c_str(), F_OK) != 0) continue;
    // RTLD_NOW makes a missing function fail here, with a reason, and not at its first call.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = ::dlerror();
      plugin->Reason_ = path + ": " + (why ? why : "can't be loaded");
      return *plugin;
    }
    using TAbi = int (*)();
    const auto abi = reinterpret_cast<TAbi>(::dlsym(handle, "quelvane_plugin_abi"));
    if (!abi || abi() != Abi) {
      ::dlclose(handle);
      plugin->Reason_ = path + ": the module belongs to another build of Quelvane";
      return *plugin;
    }
    plugin->Handle = handle;  // kept for the life of the process
    return *plugin;
  }
  plugin->Reason_ = "the module " + file + " is not installed (looked in " + searched + ")";
  return *plugin;
}

void* TPlugin::Symbol(const char* name) const { return Handle ? ::dlsym(Handle, name) : nullptr; }

}  // namespace quelvane
