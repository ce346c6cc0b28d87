#include "cli/Arguments.h"

#include <iostream>

namespace quelvane {

void AddVersionFlag(CLI::App& app) { app.set_version_flag("--version", app.get_name() + " " + QUELVANE_VERSION); }

bool ParseArguments(CLI::App& app, int argc, char** argv, int& status) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    status = app.exit(e);
    return false;
  } catch (const CLI::CallForVersion& e) {
    status = app.exit(e);
    return false;
  } catch (const CLI::ParseError& e) {
    std::cerr << app.get_name() << ": " << e.what() << "\nRun with --help for more information.\n";
    status = ExitUsage;
    return false;
  }
  return true;
}

}  // namespace quelvane
