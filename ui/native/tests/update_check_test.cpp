// The update check: version reading, and the whole check against a local
// HTTPS server under a certificate made for the test.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "command_invoke.hpp"
#include "env_guard.hpp"
#include "https_server.hpp"
#include "temp_dir.hpp"
#include "update/root_certificates.hpp"
#include "update/semver.hpp"

namespace {

using wenvara_test::EnvGuard;
using wenvara_test::HttpsServer;
using wenvara_test::TestCertificate;
using wenvara_ui_lib::update::parse_semver;
using wenvara_ui_lib::update::VersionTriple;

// Surrounding white space and lower-case `v` prefixes are dropped, as is a pre-release or build
// suffix, so 1.8.0-rc.1 reads as equal to 1.8.0. What remains must be exactly three runs of
// digits; leading zeros are allowed.
TEST(ParseSemver, ReadsVersionTexts) {
  // The largest 64-bit unsigned value: it still parses, and one more must give nothing rather than
  // wrap round to 0.
  constexpr std::uint64_t kMax = 18446744073709551615u;
  const std::vector<std::pair<std::string, std::optional<VersionTriple>>> cases = {
      {"1.8.0", VersionTriple{1, 8, 0}},
      {"v1.9.0", VersionTriple{1, 9, 0}},
      {"vv1.2.3", VersionTriple{1, 2, 3}},
      {"V1.2.3", std::nullopt},
      {" \t1.2.3\u2003", VersionTriple{1, 2, 3}},  // Unicode white space too
      {"1.8.0-rc.1", VersionTriple{1, 8, 0}},
      {"1.9.0+build.7", VersionTriple{1, 9, 0}},
      {"1.9.0-beta+x.y", VersionTriple{1, 9, 0}},
      {"1.2.3-", VersionTriple{1, 2, 3}},
      {"01.002.0003", VersionTriple{1, 2, 3}},
      {"18446744073709551615.0.0", VersionTriple{kMax, 0, 0}},
      {"18446744073709551616.0.0", std::nullopt},
      {"1.9", std::nullopt},
      {"1.9.0.1", std::nullopt},
      {"1.9.0.", std::nullopt},
      {"1..0", std::nullopt},
      {".1.0", std::nullopt},
      {"1.+2.0", std::nullopt},
      {"1.-2.0", std::nullopt},
      {"1.2.x", std::nullopt},
      {"1.2.3 4", std::nullopt},
      {"", std::nullopt},
      {"v", std::nullopt},
      {"-1.2.3", std::nullopt},
  };
  for (const auto& [text, want] : cases) {
    EXPECT_EQ(parse_semver(text), want) << '"' << text << '"';
  }
  // Parts compare as numbers from the left: as text, 1.10.0 would sort before 1.9.0. A higher
  // patch number does not outweigh a lower minor one.
  EXPECT_GT(*parse_semver("1.10.0"), *parse_semver("1.9.0"));
  EXPECT_LT(*parse_semver("1.7.99"), *parse_semver("1.8.0"));
}

// Builds the exact answer the command should give. The running version is written in as 1.8.0,
// here and in the user agent expected below, so both change with a release. Texts are inserted
// unescaped, and a missing one becomes a bare null.
std::string status(std::optional<std::string> latest, bool available,
                   std::optional<std::string> url, bool checked) {
  auto text = [](const std::optional<std::string>& v) {
    return v ? "\"" + *v + "\"" : std::string("null");
  };
  return R"({"current":"1.8.0","latest":)" + text(latest) + R"(,"update_available":)" +
         (available ? "true" : "false") + R"(,"url":)" + text(url) + R"(,"checked":)" +
         (checked ? "true" : "false") + "}";
}
// A JSON string holding `text` (the bodies here need only these escapes).
std::string json_text(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    // For example, `{"version":2}` becomes `"{\"version\":2}"`, ready to stand as a body in a
    // route table.
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// The one answer shared by all failures. A test that expects it cannot tell why the check failed,
// so the server's script has to rule out other causes.
const std::string kUnchecked = status(std::nullopt, false, std::nullopt, false);

// One server under the test's certificate, trusted through the CA override.
class UpdateCheck : public ::testing::Test {
 protected:
  // Both certificates are made once for the whole suite, and the directory has to exist first
  // because they are written into it.
  static void SetUpTestSuite() {
    dir_ = new wenvara_test::TempDir();
    trusted_ = new TestCertificate(TestCertificate::make(dir_->path(), "trusted"));
    stranger_ = new TestCertificate(TestCertificate::make(dir_->path(), "stranger"));
  }
  // Released in reverse order, so the directory goes after the certificates made in it.
  static void TearDownTestSuite() {
    delete stranger_;
    delete trusted_;
    delete dir_;
  }

  // Runs the command with `endpoint` and the trusted certificate as the only root.
  static std::string check(const std::string& endpoint) {
    // The guards are declared before the services and so are undone after them: both variables
    // stay set for the services' whole life.
    EnvGuard e("WENVARA_UPDATE_ENDPOINT", endpoint);
    EnvGuard ca("WENVARA_UPDATE_CA_FILE", trusted_->cert.string());
    wenvara_ui_lib::core::Services services;
    const auto answer = wenvara_test::invoke(services, "check_for_update");
    // A check that fails is still a successful command; the failure shows in the `checked` field
    // of its JSON.
    EXPECT_TRUE(answer.ok);
    return answer.json;
  }

  // Shared by the suite's tests and valid only between the suite's set-up and tear-down.
  static inline wenvara_test::TempDir* dir_ = nullptr;
  static inline TestCertificate* trusted_ = nullptr;
  static inline TestCertificate* stranger_ = nullptr;
};

TEST_F(UpdateCheck, ReadsTheManifest) {
  struct Case {
    const char* body;
    std::string want;
  };
  // The version is reported exactly as the manifest has it, spaces included, though it is trimmed
  // for comparing. One that does not parse, such as 1.9, still counts as checked but offers no
  // update. A link that is not https is dropped and the update still reported, whereas a link of
  // the wrong type, a repeated key or a second JSON value voids the whole manifest.
  const std::vector<Case> cases = {
      {R"({"version":"v1.9.0","url":"https://example.org/r"})",
       status("v1.9.0", true, "https://example.org/r", true)},
      {R"({"version":"1.8.0-rc.1"})", status("1.8.0-rc.1", false, std::nullopt, true)},
      {R"({"version":"1.9.0-beta","notes":[1,{}]})",
       status("1.9.0-beta", true, std::nullopt, true)},
      {R"({"version":"1.10.0"})", status("1.10.0", true, std::nullopt, true)},
      {R"({"version":"1.7.99"})", status("1.7.99", false, std::nullopt, true)},
      {R"({"version":"1.9"})", status("1.9", false, std::nullopt, true)},
      {R"({"version":"1.9.0.1"})", status("1.9.0.1", false, std::nullopt, true)},
      {R"({"version":" 2.0.0 ","url":null})", status(" 2.0.0 ", true, std::nullopt, true)},
      {R"({"url":"HTTPS://Example.org/r","version":"2.0.0"} )",
       status("2.0.0", true, "HTTPS://Example.org/r", true)},
      // Only https addresses reach the page's link.
      {R"j({"version":"2.0.0","url":"javascript:alert(1)"})j",
       status("2.0.0", true, std::nullopt, true)},
      {R"({"version":"2.0.0","url":"file:///etc/passwd"})",
       status("2.0.0", true, std::nullopt, true)},
      {R"({"version":"2.0.0","url":"http://example.org/r"})",
       status("2.0.0", true, std::nullopt, true)},
      {R"({"version":"2.0.0","url":5})", kUnchecked},
      {R"({"version":2})", kUnchecked},
      {R"({"url":"https://example.org/r"})", kUnchecked},
      {R"({"version":"2.0.0","version":"2.0.0"})", kUnchecked},
      {R"({"version":"2.0.0"} {})", kUnchecked},
      {R"(["2.0.0"])", kUnchecked},
      {"<html><body>Latest: 2.0.0</body></html>", kUnchecked},
      {"", kUnchecked},
  };
  std::string routes = "{";
  for (std::size_t i = 0; i < cases.size(); ++i) {
    if (i > 0) routes += ",";
    // One server holds all the cases: case 3 lives at `/3/releases/latest.json`, and the check
    // reaches it through an endpoint ending in `/3`, to which the command adds the rest of the
    // path.
    routes += "\"/" + std::to_string(i) +
              "/releases/latest.json\":{\"body\":" + json_text(cases[i].body) + "}";
  }
  routes += "}";
  HttpsServer server(routes, *trusted_);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(check(server.origin() + "/" + std::to_string(i)), cases[i].want) << cases[i].body;
  }
}

TEST_F(UpdateCheck, AsksForTheManifestAsThisVersion) {
  HttpsServer server(R"({"/releases/latest.json":{"body":"{\"version\":\"1.8.0\"}"}})", *trusted_);
  EXPECT_EQ(check(server.origin()), status("1.8.0", false, std::nullopt, true));
  // Comparing the whole log also proves that the check made just one request.
  EXPECT_EQ(server.log(),
            "{\"path\": \"/releases/latest.json\", \"user_agent\": \"wenvara/1.8.0\"}\n");
}

TEST_F(UpdateCheck, FollowsHttpsRedirectsOnly) {
  const std::string manifest = R"({"body":"{\"version\":\"1.9.0\"}"})";
  HttpsServer plain(R"({"/plain.json":)" + manifest + "}");
  // Two chains start here: the plain path redirects to this server's own https address, and the
  // one under `/h` to the http server.
  HttpsServer server(
      R"({"/releases/latest.json":{"status":302,"location":"https://localhost:{port}/moved.json"},)"
      R"("/moved.json":)" +
          manifest + "," + R"("/h/releases/latest.json":{"status":301,"location":")" +
          plain.origin("http") + R"(/plain.json"}})",
      *trusted_);
  EXPECT_EQ(check(server.origin()), status("1.9.0", true, std::nullopt, true));
  EXPECT_EQ(check(server.origin() + "/h"), kUnchecked);
  // An empty log shows that the http target was not even contacted, which the unchecked answer
  // alone would not prove.
  EXPECT_EQ(plain.log(), "");
  // Nor is a plain endpoint asked at all.
  HttpsServer plain_endpoint(R"({"/releases/latest.json":)" + manifest + "}");
  EXPECT_EQ(check(plain_endpoint.origin("http")), kUnchecked);
  EXPECT_EQ(plain_endpoint.log(), "");
}

TEST_F(UpdateCheck, FailsOnErrorsStatusesAndOversizedBodies) {
  // This is a JSON string literal with its quotes and escapes, so it can be spliced in directly as
  // the value of `body`.
  const std::string manifest = R"("{\"version\":\"1.9.0\"}")";
  // The two pads bracket the size cap: 1048576 has to be refused and 1048000 accepted. The 404 and
  // 500 answers carry a valid newer manifest, so it must be the status that makes them fail.
  HttpsServer server(R"({"/404/releases/latest.json":{"status":404,"body":)" + manifest + "}," +
                         R"("/500/releases/latest.json":{"status":500,"body":)" + manifest + "}," +
                         R"("/304/releases/latest.json":{"status":304},)" +
                         R"("/cap/releases/latest.json":{"body":)" + manifest +
                         R"(,"pad":1048576},)" + R"("/under/releases/latest.json":{"body":)" +
                         manifest + R"(,"pad":1048000}})",
                     *trusted_);
  for (const char* path : {"/404", "/500", "/304", "/cap"}) {
    EXPECT_EQ(check(server.origin() + path), kUnchecked) << path;
  }
  // Just under the cap still counts.
  EXPECT_EQ(check(server.origin() + "/under"), status("1.9.0", true, std::nullopt, true));
}

TEST_F(UpdateCheck, RefusesAServerOutsideTheConfiguredRoots) {
  // The manifest offers a newer version, so the certificate is the one thing wrong with this
  // server.
  HttpsServer server(R"({"/releases/latest.json":{"body":"{\"version\":\"1.9.0\"}"}})", *stranger_);
  EXPECT_EQ(check(server.origin()), kUnchecked);
  EXPECT_EQ(check("https://127.0.0.1:1"), kUnchecked);  // nothing listening
}

TEST_F(UpdateCheck, TrustsOnlyTheCompiledInRootsWithoutAnOverride) {
  HttpsServer server(R"({"/releases/latest.json":{"body":"{\"version\":\"1.9.0\"}"}})", *trusted_);
  // The `check` helper cannot be used here, because it sets the CA override that this test needs
  // unset.
  EnvGuard e("WENVARA_UPDATE_ENDPOINT", server.origin());
  EnvGuard ca("WENVARA_UPDATE_CA_FILE", std::nullopt);
  // Even with the test's certificate in the system's store, only the roots
  // built into the program count.
  EnvGuard ssl_file("SSL_CERT_FILE", trusted_->cert.string());
  EnvGuard curl_bundle("CURL_CA_BUNDLE", trusted_->cert.string());
  wenvara_ui_lib::core::Services services;
  EXPECT_EQ(wenvara_test::invoke(services, "check_for_update").json, kUnchecked);
}

TEST_F(UpdateCheck, GivesUpOnASlowServer) {
  // The delayed body is a valid newer manifest, so a check that waited for it would report an
  // update and fail the test.
  HttpsServer server(R"({"/releases/latest.json":{"delay":7,"body":"{\"version\":\"1.9.0\"}"}})",
                     *trusted_);
  EXPECT_EQ(check(server.origin()), kUnchecked);
}

TEST(UpdateCheckBuild, CarriesThePublicRootAuthorities) {
  const std::string_view roots = wenvara_ui_lib::update::compiled_roots();
  std::size_t count = 0;
  // Each search starts one past the last match; starting at the match itself would find the same
  // marker for ever.
  for (auto at = roots.find("-----BEGIN CERTIFICATE-----"); at != std::string_view::npos;
       at = roots.find("-----BEGIN CERTIFICATE-----", at + 1))
    ++count;
  // A lower bound, so that single authorities may come and go without breaking the test.
  EXPECT_GT(count, 100u);
}

TEST(UpdateCheckBuild, AnUnconfiguredBuildReportsUnchecked) {
  // With both overrides unset, whatever is compiled in decides, so this expectation holds for a
  // build that has no endpoint configured.
  EnvGuard e("WENVARA_UPDATE_ENDPOINT", std::nullopt);
  EnvGuard ca("WENVARA_UPDATE_CA_FILE", std::nullopt);
  wenvara_ui_lib::core::Services services;
  EXPECT_EQ(wenvara_test::invoke(services, "check_for_update").json, kUnchecked);
}

}  // namespace
