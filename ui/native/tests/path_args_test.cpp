// Paths from the page reach the system's file calls, which end a path at its
// first NUL byte: every command taking one refuses such a path before it
// touches a file, shows a dialog or asks the daemon.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "command_invoke.hpp"
#include "fake_daemon.hpp"
#include "temp_dir.hpp"
#include "tovrik_presence/scripted_provider.hpp"

namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The text before the NUL names a previewed export, so a path cut at the NUL
// would read, replace or shred that very file.
TEST(PathArguments, ANulByteIsRefusedBeforeAnythingIsTouched) {
  wenvara_test::TempDir dir;
  const fs::path file = dir.path() / "export.csv";
  const std::string text = "name,url,username,password\nA,,,1\n";
  std::ofstream(file) << text;

  wenvara_test::FakeDaemon daemon(R"({"list":[{"result":{"kind":"list","secrets":[]}}]})");
  wenvara_ui_lib::core::Services services;
  services.daemon = wenvara_ui_lib::ipc::Endpoint::at(daemon.socket_path());
  tovrik_presence::ScriptedProvider presence(tovrik_presence::ScriptedProvider::Answer::Confirm);
  services.presence = &presence;
  const auto previewed = wenvara_test::invoke(
      services, "import_preview", R"({"path":")" + file.string() + R"(","format":"chrome"})");
  ASSERT_TRUE(previewed.ok) << previewed.json;
  const auto asked = daemon.requests();

  const std::string cut = file.string() + R"(\u0000.old)";
  const struct {
    std::string command;
    std::string args;
  } cases[] = {
      {"import_preview", R"({"path":")" + cut + R"(","format":"chrome"})"},
      {"import_commit",
       R"({"path":")" + cut + R"(","format":"chrome_csv","expectedCount":1,"plan":[]})"},
      {"import_shred_file", R"({"path":")" + cut + R"("})"},
      {"export_audit", R"({"format":"csv","dest":")" + cut + R"(","limit":10})"},
      {"backup_export",
       R"({"dest":")" + cut + R"(","backupPassphrase":"p","force":true,"reason":"r"})"},
      {"backup_import",
       R"({"src":")" + cut + R"(","backupPassphrase":"p","onConflict":"skip","reason":"r"})"},
      {"plugin:dialog|open", R"({"options":{"defaultPath":")" + cut + R"("}})"},
      {"plugin:dialog|save", R"({"options":{"defaultPath":")" + cut + R"("}})"},
  };
  for (const auto& c : cases) {
    const auto answer = wenvara_test::invoke(services, c.command, c.args);
    EXPECT_FALSE(answer.ok) << c.command;
    EXPECT_EQ(answer.json,
              R"({"code":"bad_argument","kind":"local","message":"path contains a NUL byte"})")
        << c.command;
  }
  EXPECT_EQ(read_all(file), text);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
  EXPECT_EQ(daemon.requests(), asked);
  EXPECT_TRUE(presence.reasons().empty());
}

}  // namespace
