/*
 * Checks the two halves of serving the shell's pages: which table entry a requested path ends up
 * at, and which headers go with it. A request is first normalised, then tried as an exact entry,
 * then as a page file or folder index, and at last falls back to /index.html. The tests use a
 * small fake table, so no real assets are needed.
 */
#include <gtest/gtest.h>

#include <span>
#include <string_view>
#include <vector>

#include "shell/assets.hpp"

namespace wenvara_ui_lib::shell {
namespace {

// The type is local to this file, so the lookup has to be generic over the entry type and needs no
// more than these members.
struct FakeAsset {
  std::string_view path;
  std::string_view body;
};

// /assets has no index.html here, which is why "/assets/" falls through to the page shell while
// "/guide/" does not.
const std::vector<FakeAsset> TABLE = {
    {"/index.html", "<!doctype html>shell"},
    {"/assets/app-B8A3JeLc.js", "export async function getVersion() {}"},
    {"/assets/index-DASSlw9M.css", "body{}"},
    {"/fonts/OFL.txt", "licence"},
    {"/docs.html", "docs page"},
    {"/guide/index.html", "guide page"},
};

TEST(AssetLookup, ExactFallbacksAndThePageShell) {
  const struct {
    std::string_view request;
    std::string_view served;
  } cases[] = {
      {"/", "/index.html"},
      {"", "/index.html"},
      {"/index.html", "/index.html"},
      {"index.html", "/index.html"},
      {"/assets/app-B8A3JeLc.js", "/assets/app-B8A3JeLc.js"},
      {"assets\\app-B8A3JeLc.js", "/assets/app-B8A3JeLc.js"},
      {"//assets/./app-B8A3JeLc.js", "/assets/app-B8A3JeLc.js"},
      {"/docs", "/docs.html"},
      {"/guide", "/guide/index.html"},
      {"/guide/", "/guide/index.html"},
      // Page routes typed as paths, and unknown files, get the page shell.
      {"/secrets", "/index.html"},
      {"/assets/missing.js", "/index.html"},
      {"/assets/", "/index.html"},
      {"/../../etc/passwd", "/index.html"},
      {"/fonts/../assets/index-DASSlw9M.css", "/assets/index-DASSlw9M.css"},
  };
  for (const auto& c : cases) {
    // The span is spelled out because a template parameter is not deduced through the conversion
    // from vector to span.
    const FakeAsset* asset = find_asset(std::span<const FakeAsset>(TABLE), c.request);
    // A null result must end the test here, as the next line dereferences it.
    ASSERT_NE(asset, nullptr) << c.request;
    EXPECT_EQ(asset->path, c.served) << c.request;
  }
}

TEST(AssetLookup, NothingWithoutThePageShell) {
  // Without /index.html the last fallback has nothing to return, so only exact hits are found.
  const std::vector<FakeAsset> no_shell = {{"/assets/app-B8A3JeLc.js", "x"}};
  EXPECT_EQ(find_asset(std::span<const FakeAsset>(no_shell), "/secrets"), nullptr);
  EXPECT_NE(find_asset(std::span<const FakeAsset>(no_shell), "/assets/app-B8A3JeLc.js"), nullptr);
}

TEST(AssetLookup, NormalisedPaths) {
  // ".." at the root is dropped, so "/../.." gives "/"; only a segment that is exactly "."
  // vanishes, so "/.hidden" stays.
  const struct {
    std::string_view in;
    std::string_view out;
  } cases[] = {
      {"", "/"},          {"/", "/"},
      {"a", "/a"},        {"\\a\\b", "/a/b"},
      {"/a//b/", "/a/b"}, {"/a/./b", "/a/b"},
      {"/a/../b", "/b"},  {"/../..", "/"},
      {"/a/..", "/"},     {"/.hidden", "/.hidden"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(normalise_asset_path(c.in), c.out) << c.in;
}

TEST(AssetHeaders, ContentTypeByExtensionAndThePolicyOnHtmlOnly) {
  constexpr std::string_view policy = "default-src 'self'";
  // The last row has its only dot in the folder name, which must not count as an extension.
  const struct {
    std::string_view path;
    AssetHeaders headers;
  } cases[] = {
      {"/index.html", {"text/html; charset=utf-8", policy}},
      {"/guide/index.html", {"text/html; charset=utf-8", policy}},
      {"/assets/index-Bmq3_Cpp.js", {"text/javascript; charset=utf-8", std::nullopt}},
      {"/assets/index-DASSlw9M.css", {"text/css; charset=utf-8", std::nullopt}},
      {"/fonts/inter-latin-400-normal.woff2", {"font/woff2", std::nullopt}},
      {"/fonts/OFL.txt", {"text/plain; charset=utf-8", std::nullopt}},
      {"/fonts.d/LICENSE", {"application/octet-stream", std::nullopt}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(asset_headers(c.path, policy), c.headers) << c.path;
}

}  // namespace
}  // namespace wenvara_ui_lib::shell
