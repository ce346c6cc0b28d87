/*
 * Loads modules by short name and checks both outcomes: a loaded module hands out its entry points
 * through Symbol, while a failed one gives a Reason and null symbols. Loading a name again returns
 * the same object, so the folder test uses a name that no other test loads.
 */
#include "platform/Plugin.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

namespace quelvane {
namespace {

TEST(PluginTest, LoadsAModuleOfThisBuildOnceAndFindsItsEntryPoints) {
  const TPlugin& plugin = TPlugin::Load("testmodule");
  ASSERT_TRUE(plugin.Loaded()) << plugin.Reason();
  using TAnswer = int (*)(int);
  // Symbol gives an untyped address, so the cast must match the function's real signature; nothing
  // checks it.
  const auto answer = reinterpret_cast<TAnswer>(plugin.Symbol("quelvane_test_answer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(20), 41);
  EXPECT_EQ(plugin.Symbol("no_such_entry"), nullptr);
  EXPECT_EQ(&TPlugin::Load("testmodule"), &plugin);
}

TEST(PluginTest, SaysWhyAModuleCannotBeLoaded) {
  struct TCase {
    const char* Name;
    const char* Says;
  };
  // Only part of the reason is looked for, since the folders listed after "looked in" differ
  // between machines.
  for (const TCase& c :
       {TCase{"nosuch", "the module libquelvane-nosuch.so is not installed (looked in "},
        TCase{"testmodule-stale", "libquelvane-testmodule-stale.so: the module belongs to another build"}}) {
    const TPlugin& plugin = TPlugin::Load(c.Name);
    EXPECT_FALSE(plugin.Loaded()) << c.Name;
    EXPECT_NE(plugin.Reason().find(c.Says), std::string::npos) << plugin.Reason();
    EXPECT_EQ(plugin.Symbol("quelvane_test_answer"), nullptr);
  }
}

TEST(PluginTest, LooksInTheNamedFolderFirst) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / "quelvane-plugin-dir";
  std::filesystem::create_directories(dir);
  std::filesystem::path built;
  // The loop runs on after a match, so the last folder that holds the module supplies the copy.
  for (const auto& folder : TPlugin::SearchFolders())
    if (std::filesystem::exists(std::filesystem::path(folder) / "libquelvane-testmodule.so"))
      built = std::filesystem::path(folder) / "libquelvane-testmodule.so";
  ASSERT_FALSE(built.empty());
  // Under its new name the copy is found through this folder. The folder can outlast a run, hence
  // the overwriting.
  std::filesystem::copy_file(built, dir / "libquelvane-elsewhere.so",
                             std::filesystem::copy_options::overwrite_existing);
  ::setenv("QUELVANE_PLUGIN_DIR", dir.c_str(), 1);
  EXPECT_EQ(TPlugin::SearchFolders().front(), dir.string());
  // The load comes while the variable is still set; it is unset before the check, so later tests
  // don't see it.
  const TPlugin& plugin = TPlugin::Load("elsewhere");
  ::unsetenv("QUELVANE_PLUGIN_DIR");
  EXPECT_TRUE(plugin.Loaded()) << plugin.Reason();
}

}  // namespace
}  // namespace quelvane
