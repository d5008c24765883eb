/*
 * Pins the three texts that each kind of IPC error produces: the JSON object for the page, the
 * display line and the debug form. One table holds an error with its three expected strings, and a
 * single loop compares them exactly, so any rewording has to be made here too.
 */
#include <gtest/gtest.h>

#include "ipc/ui_ipc_error.hpp"

namespace wenvara_ui_lib::ipc {
namespace {

TEST(UiIpcError, TextsOfEveryVariant) {
  struct Case {
    UiIpcError error;
    const char* page;
    const char* display;
    const char* debug;
  };
  // The `x` delimiter is needed because texts such as `(os error 2)"` contain the sequence that
  // would end a plain raw string. An empty path stays visible as `at :`. A daemon error whose code
  // is `biometrics_failed` keeps the kind `daemon`. The unexpected response words its page message
  // and its display line differently. In the keystore case the page and debug forms escape the
  // newline, while the display line holds a real one.
  const Case cases[] = {
      {UiIpcError::NotReachable{"/run/t.sock", "io: No such file or directory (os error 2)"},
       R"x({"code":"daemon_unreachable","kind":"not_reachable","message":"daemon not reachable at /run/t.sock: io: No such file or directory (os error 2)"})x",
       "daemon not reachable at /run/t.sock: io: No such file or directory (os error 2)",
       R"x(NotReachable { path: "/run/t.sock", reason: "io: No such file or directory (os error 2)" })x"},
      {UiIpcError::NotReachable{"", "json: missing field `result` at line 1 column 24"},
       R"x({"code":"daemon_unreachable","kind":"not_reachable","message":"daemon not reachable at : json: missing field `result` at line 1 column 24"})x",
       "daemon not reachable at : json: missing field `result` at line 1 column 24",
       R"x(NotReachable { path: "", reason: "json: missing field `result` at line 1 column 24" })x"},
      {UiIpcError::Daemon{"locked", "vault is \"locked\""},
       R"x({"code":"locked","kind":"daemon","message":"vault is \"locked\""})x",
       R"x(daemon error [locked]: vault is "locked")x",
       R"x(Daemon { code: "locked", message: "vault is \"locked\"" })x"},
      {UiIpcError::Daemon{"biometrics_failed", "m"},
       R"x({"code":"biometrics_failed","kind":"daemon","message":"m"})x",
       "daemon error [biometrics_failed]: m",
       R"x(Daemon { code: "biometrics_failed", message: "m" })x"},
      {UiIpcError::Biometrics{"c", "m"}, R"x({"code":"c","kind":"biometrics","message":"m"})x",
       "biometrics: c: m", R"x(Biometrics { code: "c", message: "m" })x"},
      {UiIpcError::Keystore{"c", "m\n"}, R"x({"code":"c","kind":"keystore","message":"m\n"})x",
       "keystore: c: m\n", R"x(Keystore { code: "c", message: "m\n" })x"},
      {UiIpcError::UnexpectedResponse{},
       R"x({"code":"unexpected_response","kind":"unexpected_response","message":"daemon returned an unexpected response"})x",
       "unexpected daemon response shape", "UnexpectedResponse"},
      {UiIpcError::local("bad_argument", "T"),
       R"x({"code":"bad_argument","kind":"local","message":"T"})x", "T",
       R"x(Local { code: "bad_argument", message: "T" })x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.error.page_object(), c.page);
    EXPECT_EQ(c.error.display(), c.display);
    EXPECT_EQ(c.error.debug(), c.debug);
  }
}

}  // namespace
}  // namespace wenvara_ui_lib::ipc
