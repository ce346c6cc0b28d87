/*
 * Turns a command line into either a go-ahead or a finished exit status, with refused values
 * worded as one sentence. WholeNumber builds a check whose messages begin with MustBe, and
 * ParseArguments searches the error text for that prefix, so both must keep using the same
 * constant.
 */
#include "cli/Arguments.h"

#include <charconv>
#include <iostream>
#include <string>
#include <system_error>

namespace quelvane {

void AddVersionFlag(CLI::App& app) { app.set_version_flag("--version", app.get_name() + " " + QUELVANE_VERSION); }

namespace {
// How WholeNumber's refusals begin; ParseArguments joins them to the option's name.
constexpr char MustBe[] = "must be ";
}  // namespace

CLI::Validator WholeNumber(long long min, long long max) {
  const bool open = max == std::numeric_limits<long long>::max();
  const std::string range =
      open ? std::to_string(min) + " or more" : "from " + std::to_string(min) + " to " + std::to_string(max);
  return CLI::Validator(
      [min, max, range](std::string& text) -> std::string {
        long long value = 0;
        const char* end = text.data() + text.size();
        const auto [at, ec] = std::from_chars(text.data(), end, value);
        // An overflowing number gets the range message, since it is still a number; this test must
        // come before the next one, which takes any remaining error as text that is no number.
        // There, empty text fails in from_chars, and "12x" fails because parsing stops before the
        // end.
        if (ec == std::errc::result_out_of_range) return MustBe + range;
        if (ec != std::errc() || at != end) return std::string(MustBe) + "a whole number";
        if (value < min || value > max) return MustBe + range;
        return "";
      },
      "INT " + range);
}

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
    // CLI11 puts a colon after the option's name: "--from must be 1 or more" reads better.
    std::string text = e.what();
    if (const auto at = text.find(std::string(": ") + MustBe);
        dynamic_cast<const CLI::ValidationError*>(&e) && at != std::string::npos)
      text.erase(at, 1);
    std::cerr << app.get_name() << ": " << text << "\nRun with --help for more information.\n";
    status = ExitUsage;
    return false;
  }
  return true;
}

}  // namespace quelvane
