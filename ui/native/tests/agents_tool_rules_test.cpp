// The pure rules behind the tool commands: where the tool is looked for,
// which line of a failed run's standard error explains it, and how captured
// bytes become text.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "agents/failure_line.hpp"
#include "agents/tool_lookup.hpp"
#include "core/child_process.hpp"

namespace {

using namespace wenvara_ui_lib;

// One simulated machine per row: `env` and `files` take the place of the environment and the file
// system, so the Windows rules can be checked on another platform.
struct LookupCase {
  const char* what;
  const agents::ToolRules* rules;
  std::optional<std::string> exe_dir;
  std::map<std::string, std::string> env;
  std::set<std::string> files;
  std::optional<std::string> found;
};

// The order is the executable's folder, the PATH entries from left to right, LOCALAPPDATA,
// ProgramFiles, then the fixed paths. With PATH `/a:/b` and no `/a/tovrik`, `/b/tovrik` is found
// before `/l/Wenvara/bin/tovrik`.
TEST(ToolLookup, TriesCandidatesInOrder) {
  const auto* lx = &agents::linux_rules();
  const auto* win = &agents::windows_rules();
  const std::map<std::string, std::string> all{
      {"PATH", "/a:/b"}, {"LOCALAPPDATA", "/l"}, {"ProgramFiles", "/p"}};
  // The rows about skipped entries list the relative paths in `files` too, so a lookup that tried
  // them would find one and fail the row.
  const std::vector<LookupCase> cases = {
      {"beside the executable wins",
       lx,
       "/app",
       all,
       {"/app/tovrik", "/a/tovrik", "/l/Wenvara/bin/tovrik"},
       "/app/tovrik"},
      {"PATH before the profile folders",
       lx,
       "/app",
       all,
       {"/b/tovrik", "/l/Wenvara/bin/tovrik"},
       "/b/tovrik"},
      {"LOCALAPPDATA before ProgramFiles",
       lx,
       "/app",
       all,
       {"/l/Wenvara/bin/tovrik", "/p/Wenvara/bin/tovrik"},
       "/l/Wenvara/bin/tovrik"},
      {"ProgramFiles", lx, std::nullopt, all, {"/p/Wenvara/bin/tovrik"}, "/p/Wenvara/bin/tovrik"},
      {"the fixed paths last",
       lx,
       std::nullopt,
       {},
       {"/usr/local/bin/tovrik"},
       "/usr/local/bin/tovrik"},
      {"homebrew before /usr/local",
       lx,
       std::nullopt,
       {},
       {"/usr/local/bin/tovrik", "/opt/homebrew/bin/tovrik"},
       "/opt/homebrew/bin/tovrik"},
      {"nothing anywhere", lx, "/app", all, {}, std::nullopt},
      {"empty and relative PATH entries are skipped",
       lx,
       std::nullopt,
       {{"PATH", ":.:bin:/ok"}},
       {"tovrik", "./tovrik", "bin/tovrik", "/ok/tovrik"},
       "/ok/tovrik"},
      {"empty and relative profile folders are skipped",
       lx,
       std::nullopt,
       {{"LOCALAPPDATA", ""}, {"ProgramFiles", "rel"}},
       {"Wenvara/bin/tovrik", "rel/Wenvara/bin/tovrik", "/usr/local/bin/tovrik"},
       "/usr/local/bin/tovrik"},
      {"Windows: relative profile folders are skipped",
       win,
       std::nullopt,
       {{"LOCALAPPDATA", R"(AppData\Local)"}, {"ProgramFiles", R"(C:\Program Files)"}},
       {R"(AppData\Local\Wenvara\bin\tovrik.exe)", R"(C:\Program Files\Wenvara\bin\tovrik.exe)"},
       R"(C:\Program Files\Wenvara\bin\tovrik.exe)"},
      {"Windows: ';' splits, quotes keep a stretch whole",
       win,
       std::nullopt,
       {{"PATH", R"(C:\x;"C:\odd;dir";D:\y)"}},
       {R"(C:\odd;dir\tovrik.exe)", R"(D:\y\tovrik.exe)"},
       R"(C:\odd;dir\tovrik.exe)"},
      {"Windows: profile folders with native separators",
       win,
       R"(C:\app)",
       {{"LOCALAPPDATA", R"(C:\Users\u\AppData\Local)"}},
       {R"(C:\Users\u\AppData\Local\Wenvara\bin\tovrik.exe)"},
       R"(C:\Users\u\AppData\Local\Wenvara\bin\tovrik.exe)"},
      {"Windows: relative entries skipped",
       win,
       std::nullopt,
       {{"PATH", R"(tools;;E:\t)"}},
       {R"(tools\tovrik.exe)", R"(E:\t\tovrik.exe)"},
       R"(E:\t\tovrik.exe)"},
  };
  for (const LookupCase& c : cases) {
    // An unset name gives no value, which differs from a name set to blank text.
    const agents::EnvLookup env = [&c](std::string_view name) -> std::optional<std::string> {
      const auto it = c.env.find(std::string(name));
      if (it == c.env.end()) return std::nullopt;
      return it->second;
    };
    // Paths are compared as exact text, so a candidate built with the wrong separator is not
    // found.
    const agents::FileTest exists = [&c](const std::string& p) { return c.files.contains(p); };
    EXPECT_EQ(agents::locate_tool(*c.rules, c.exe_dir, env, exists), c.found) << c.what;
  }
}

// Blank lines at the end are passed over, and only the line ending is cut from the line taken; its
// other spaces stay. White space is judged by Unicode, so a line of U+00A0 and U+3000 counts as
// blank. A byte that is not UTF-8 comes out as U+FFFD.
TEST(FailureLine, TakesTheLastNonBlankLine) {
  struct Case {
    std::string err;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"first\r\nsecond\r\n\r\n  \r\n", "second"},
      {"a much longer first line with detail\nlast", "last"},
      {"x\n  spaced out \t\n", "  spaced out \t"},
      {"only\r\n", "only"},
      {"", "fallback"},
      {" \n\t\r\n\n", "fallback"},
      {"one\n\xC2\xA0\xE3\x80\x80\n", "one"},  // non-breaking and ideographic spaces are blank
      {"bad \xFF byte\n", "bad \xEF\xBF\xBD byte"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(agents::failure_line(c.err, "fallback"), c.line) << c.err;
  }
}

// One replacement covers the longest run of bytes that could still begin a valid character. `E2
// 82` is such a start, so it gives one. `C0` begins no character and `A0` may not follow `ED`, so
// in those rows each byte is replaced on its own: two for `C0 AF`, three for `ED A0 80`.
TEST(Utf8Lossy, ReplacesEachBrokenSequence) {
  EXPECT_EQ(core::utf8_lossy("ok \xC3\xA9"), "ok \xC3\xA9");
  EXPECT_EQ(core::utf8_lossy("\xE2\x82"), "\xEF\xBF\xBD");              // cut short: one
  EXPECT_EQ(core::utf8_lossy("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");  // overlong: two
  EXPECT_EQ(core::utf8_lossy("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
