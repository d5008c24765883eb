/*
 * Checks what passes between the desktop and the shell: which addresses may be handed to the
 * browser, and which dropped entries become file paths. The drop side runs from a URI list to
 * decoded paths, and then to the JSON payload that carries them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/external_link.hpp"
#include "shell/file_drop.hpp"

namespace wenvara_ui_lib::shell {
namespace {

TEST(ShellWebLink, OnlyAbsoluteHttpAndHttpsAddressesLeaveForTheBrowser) {
  const struct {
    const char* url;
    bool opens;
  } cases[] = {
      {"https://example.org/docs?a=1#b", true},
      {"http://localhost:8080/", true},
      {"HTTPS://Example.org", true},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"data:text/html,<b>x</b>", false},
      {"wenvara://localhost/index.html", false},
      {"mailto:someone@example.org", false},
      {"https:example.org", false},
      {"https://", false},
      {"https:///path", false},
      {"//example.org/x", false},
      {"/relative/path", false},
      {"https://example.org/a b", false},
      {"https://example.org/\n--flag", false},
      {"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(is_web_link(c.url), c.opens) << c.url;
}

TEST(ShellFileDrop, KeepsOnlyLocalFilesOfAUriList) {
  // Entries are judged one by one, so a refused line does not cost the others. %C3%A9 is UTF-8 for
  // é, while a lone %E9 is not valid UTF-8 and drops the entry, as do %00 and broken escapes.
  const struct {
    std::string list;
    std::vector<std::string> paths;
  } cases[] = {
      {"file:///home/ada/export.csv\r\n", {"/home/ada/export.csv"}},
      {"file:///a/one.json\r\nfile:///b/two%20words.1pux\r\n",
       {"/a/one.json", "/b/two words.1pux"}},
      {"file://localhost/tmp/x.csv", {"/tmp/x.csv"}},
      {"FILE:///tmp/upper.csv\n", {"/tmp/upper.csv"}},
      {"# a comment\r\nfile:///tmp/%C3%A9t%C3%A9.csv\r\n\r\n", {"/tmp/été.csv"}},
      {"file://otherhost/tmp/x.csv", {}},
      {"https://example.org/file.csv\r\nfile:///ok.csv", {"/ok.csv"}},
      {"file:///tmp/bad%zzescape", {}},
      {"file:///tmp/cut%4", {}},
      {"file:///tmp/nul%00name", {}},
      {"file:///tmp/latin%E9.csv", {}},
      {"file:///tmp/x.csv?q=1", {}},
      {"file:relative.csv", {}},
      {"", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(paths_from_uri_list(c.list), c.paths) << c.list;
}

TEST(ShellFileDrop, PayloadCarriesThePathsAsJsonStrings) {
  // The quotes inside the file name must come out escaped.
  EXPECT_EQ(file_drop_payload({"/tmp/a \"b\".csv", "/c"}),
            R"({"paths":["/tmp/a \"b\".csv","/c"]})");
}

}  // namespace
}  // namespace wenvara_ui_lib::shell
