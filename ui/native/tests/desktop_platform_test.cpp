/*
 * Tests the platform functions behind the desktop window by calling them directly, with no state
 * shared between tests. Page content goes from a path through the asset lookup to the brotli
 * decoder, and the tests follow the same route, refusals included. The rest pins text that has to
 * match exactly: shortcut names, page addresses and the script policy built from the digests of
 * the injected scripts.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/context.hpp"
#include "platform/hotkey.hpp"
#include "platform/page_scheme.hpp"
#include "platform/web_view.hpp"
#include "shell/assets.hpp"

namespace wenvara_ui_lib::platform {
namespace {

// Failures come back as text in angle brackets, such as "<missing>", so a comparison with real
// page text fails and prints the cause.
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
  // The slash after the host is required. A check for the prefix without it would accept the next
  // two addresses as well.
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
  // The first half keeps a valid beginning, so the refusal has to come from noticing that the
  // stream never ends.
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
  // The closing semicolon makes the match exact: a further source after the two digests, or the
  // digests in another order, would make the search fail.
  EXPECT_NE(context.content_security_policy.find(expected_sources + ";"), std::string::npos)
      << context.content_security_policy;
  EXPECT_EQ(context.version, "1.8.0");
  EXPECT_EQ(context.main_window.label, "main");
}

}  // namespace
}  // namespace wenvara_ui_lib::platform
