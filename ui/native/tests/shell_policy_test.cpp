/*
 * Pins the content security policy as exact text, from the base constant to the policy built for a
 * page with scripts. script_hash_source turns a script into a quoted source, page_policy puts such
 * sources into script-src, and add_policy_sources is checked alone on small policies.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "shell/policy.hpp"

namespace wenvara_ui_lib::shell {
namespace {

// SHA-256 of "abc" and of the empty text, in base64.
constexpr std::string_view ABC_SOURCE = "'sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0='";
constexpr std::string_view EMPTY_SOURCE = "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='";

TEST(ContentSecurityPolicy, BaseTextIsExact) {
  EXPECT_EQ(CONTENT_SECURITY_POLICY.size(), 203u);
  EXPECT_EQ(CONTENT_SECURITY_POLICY,
            "default-src 'self'; style-src 'self'; img-src 'self' data:; connect-src 'self' ipc: "
            "http://ipc.localhost; script-src 'self'; object-src 'none'; base-uri 'self'; "
            "frame-ancestors 'none'; form-action 'self'");
}

TEST(ContentSecurityPolicy, HashSourceOfAScript) {
  EXPECT_EQ(script_hash_source("abc"), ABC_SOURCE);
  EXPECT_EQ(script_hash_source(""), EMPTY_SOURCE);
  // A SHA-256 digest is 32 bytes, which is 44 base64 characters; with the 7 characters of sha256-
  // and two quotes that makes 53.
  EXPECT_EQ(script_hash_source("abc").size(), 53u);
}

// The digests follow the order of the scripts and come after 'self', before the directive's
// semicolon.
TEST(ContentSecurityPolicy, PagePolicyAddsExactlyTheTwoDigestsToScriptSrc) {
  const std::vector<std::string_view> scripts = {"abc", ""};
  EXPECT_EQ(page_policy(scripts),
            "default-src 'self'; style-src 'self'; img-src 'self' data:; connect-src 'self' ipc: "
            "http://ipc.localhost; script-src 'self' " +
                std::string(ABC_SOURCE) + " " + std::string(EMPTY_SOURCE) +
                "; object-src 'none'; base-uri 'self'; frame-ancestors 'none'; form-action 'self'");
}

// A missing directive is appended at the end. Stray spaces and a trailing semicolon are tidied
// when sources are added: "a x;  b y ;" becomes "a x; b y 'nonce-42'". With no sources the base
// policy comes back unchanged.
TEST(ContentSecurityPolicy, AddingSources) {
  const std::vector<std::string> nonce = {"'nonce-42'"};
  const struct {
    std::string_view policy;
    std::string_view directive;
    std::vector<std::string> sources;
    std::string_view expected;
  } cases[] = {
      {"default-src 'self'", "style-src", nonce, "default-src 'self'; style-src 'nonce-42'"},
      // A longer directive sharing the name's start is a different directive.
      {"script-src-elem 'self'; script-src 'self'", "script-src", nonce,
       "script-src-elem 'self'; script-src 'self' 'nonce-42'"},
      {"a x;  b y ;", "b", nonce, "a x; b y 'nonce-42'"},
      {CONTENT_SECURITY_POLICY, "script-src", {}, CONTENT_SECURITY_POLICY},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(add_policy_sources(c.policy, c.directive, c.sources), c.expected) << c.policy;
  }
}

}  // namespace
}  // namespace wenvara_ui_lib::shell
