#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/context.hpp"
#include "platform/hotkey.hpp"
#include "platform/page_scheme.hpp"
#include "platform/plugin_commands.hpp"
#include "platform/web_view.hpp"
#include "shell/assets.hpp"
#include "tovrik_proto/json/reader.hpp"

namespace wenvara_ui_lib::platform {
namespace {

std::string plain_text(std::string_view path) {
  const EmbeddedAsset* asset = shell::find_asset(embedded_assets(), path);
  if (asset == nullptr) return "<missing>";
  auto plain = brotli_decompress(asset->brotli);
  if (!plain) return "<" + plain.error() + ">";
  return {plain->begin(), plain->end()};
}

TEST(DesktopChords, GtkAcceleratorForms) {
  struct Case {
    std::string_view chord;
    std::optional<std::string> accel;
  };
  const Case cases[] = {
      {"CmdOrCtrl+Shift+Space", "<Control><Shift>space"},
      {"CmdOrCtrl+Alt+Space", "<Control><Alt>space"},
      {"CmdOrCtrl+Shift+K", "<Control><Shift>k"},
      {"CmdOrCtrl+L", "<Control>l"},
      {"Super+K", std::nullopt},
      {"CmdOrCtrl+", std::nullopt},
      {"CmdOrCtrl+Enter", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(gtk_accelerator(c.chord), c.accel) << c.chord;
}

TEST(DesktopOrigin, OnlyOurSchemeAndHostCount) {
  EXPECT_TRUE(is_our_origin("wenvara://localhost/index.html"));
  EXPECT_TRUE(is_our_origin("wenvara://localhost/index.html#/popover"));
  EXPECT_FALSE(is_our_origin("wenvara://localhost"));
  EXPECT_FALSE(is_our_origin("wenvara://localhost.example.com/"));
  EXPECT_FALSE(is_our_origin("wenvara://localhost:8080/"));
  EXPECT_FALSE(is_our_origin("https://localhost/"));
  EXPECT_FALSE(is_our_origin("about:blank"));
}

TEST(DesktopEmbeddedPage, EveryFileDecompressesAndThePageShellAnswersUnknownPaths) {
  for (const EmbeddedAsset& asset : embedded_assets()) {
    EXPECT_TRUE(brotli_decompress(asset.brotli).has_value()) << asset.path;
  }
  const std::string page = plain_text("/index.html");
  EXPECT_TRUE(page.starts_with("<!doctype html>")) << page.substr(0, 40);
  EXPECT_EQ(plain_text("/"), page);
  EXPECT_EQ(plain_text("/secrets"), page);
}

TEST(DesktopEmbeddedPage, CorruptStreamsAreRefused) {
  const EmbeddedAsset* page = shell::find_asset(embedded_assets(), "/index.html");
  ASSERT_NE(page, nullptr);
  const auto truncated = page->brotli.first(page->brotli.size() / 2);
  EXPECT_FALSE(brotli_decompress(truncated).has_value());
  const std::uint8_t junk[] = {0xff, 0xff, 0xff, 0xff};
  EXPECT_FALSE(brotli_decompress(junk).has_value());
}

TEST(DesktopContext, PolicyAllowsExactlyTheInjectedScripts) {
  const AppContext context = build_context();
  ASSERT_EQ(context.scripts.size(), 2u);
  std::string expected_sources = "script-src 'self'";
  for (const InjectedScript& script : context.scripts) {
    EXPECT_EQ(script.digest.size(), 53u);
    expected_sources += " " + std::string(script.digest);
  }
  EXPECT_NE(context.content_security_policy.find(expected_sources + ";"), std::string::npos)
      << context.content_security_policy;
  EXPECT_EQ(context.version, "1.8.0");
  EXPECT_EQ(context.main_window.label, "main");
}

// What the shell's own command answers right away: "ok: <json>", "error: <json>"
// or "not a shell command". Calls that would show a dialog are not made here.
std::string plugin_call(bridge::WindowLabel window, std::string command, std::string_view args) {
  static const AppContext context = build_context();
  auto doc = tovrik_proto::json::parse_page_argument(args);
  if (!doc) return "bad test JSON";
  std::string answer = "no answer";
  bridge::Invocation inv{
      .command = std::move(command),
      .args = std::move(*doc),
      .reply = [&answer](bridge::Reply r) { answer = (r.ok ? "ok: " : "error: ") + r.json; },
      .window = window,
  };
  if (!handle_plugin_command(inv, context)) return "not a shell command";
  return answer;
}

TEST(DesktopPluginCommands, PathAndDialogCommandsAreTheMainWindowsOnly) {
  using bridge::WindowLabel;
  const struct {
    WindowLabel window;
    std::string_view command;
    std::string_view args;
    std::string_view expected;
  } cases[] = {
      {WindowLabel::Main, "plugin:path|join", R"({"paths":["/home/ada/","x.wvbackup"]})",
       R"(ok: "/home/ada/x.wvbackup")"},
      {WindowLabel::Main, "plugin:path|join", R"({"paths":"/a"})",
       R"(error: "invalid args `paths` for command `plugin:path|join`: invalid type: string \"/a\", expected a sequence")"},
      {WindowLabel::Main, "plugin:path|resolve_directory", R"({"directory":11})",
       R"(error: "unknown base directory 11")"},
      {WindowLabel::Main, "plugin:path|resolve_directory", R"({"directory":7,"path":"../x"})",
       R"(error: "the path must stay inside the base directory")"},
      // Accepted for the main window: the options are read (and refused here
      // before any dialog would be shown).
      {WindowLabel::Main, "plugin:dialog|open", R"({"options":{"multiple":"yes"}})",
       R"(error: "invalid args `options` for command `plugin:dialog|open`: invalid type: string \"yes\", expected a boolean")"},
      {WindowLabel::Main, "plugin:dialog|save", R"({})",
       R"(error: "invalid args `options` for command `plugin:dialog|save`: command plugin:dialog|save missing required key options")"},
      {WindowLabel::Popover, "plugin:dialog|open", R"({"options":{}})",
       R"(error: "Command plugin:dialog|open not allowed by ACL")"},
      {WindowLabel::QuickAccess, "plugin:dialog|save", R"({"options":{}})",
       R"(error: "Command plugin:dialog|save not allowed by ACL")"},
      {WindowLabel::Popover, "plugin:path|join", R"({"paths":["a"]})",
       R"(error: "Command plugin:path|join not allowed by ACL")"},
      {WindowLabel::Main, "plugin:path|resolve", R"({})",
       R"(error: "Command plugin:path|resolve not found")"},
      {WindowLabel::Popover, "vault_status", R"({})", "not a shell command"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(plugin_call(c.window, std::string(c.command), c.args), c.expected)
        << c.command << " " << c.args;
  }
}

}  // namespace
}  // namespace wenvara_ui_lib::platform
