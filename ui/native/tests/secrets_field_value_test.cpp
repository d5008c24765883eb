// A field's new value and its base64 text live only in wiping storage, and
// are released by the time the command answers, whatever the daemon said.

#include <gtest/gtest.h>

#include <string>

#include "command_invoke.hpp"
#include "fake_daemon.hpp"
#include "wipe_watch.hpp"

namespace {

using wenvara_test::Answer;
using wenvara_test::FakeDaemon;
using wenvara_test::WipeWatch;

TEST(SecretFieldValue, IsWipedAfterTheReplyWhateverItWas) {
  // "field-secret-42" is ZmllbGQtc2VjcmV0LTQy.
  constexpr const char* kArgs =
      R"({"name":"db","field":"pin","kind":"password","value":"field-secret-42"})";
  const std::string meta =
      R"({"name":"db","kind":"password","scope":null,"created_at":"t","last_used_at":null,"purpose":null})";
  const std::string replies[] = {
      R"({"result":{"kind":"describe","secret":)" + meta + "}}",
      R"({"error":{"code":"not_found","message":"no secret named db"}})",
  };
  for (const std::string& reply : replies) {
    FakeDaemon daemon(R"({"secret_set_field":[)" + reply + "]}");
    wenvara_ui_lib::core::Services services;
    services.daemon = wenvara_ui_lib::ipc::Endpoint::at(daemon.socket_path());
    WipeWatch watch;
    const Answer a = wenvara_test::invoke(services, "set_secret_field", kArgs);
    EXPECT_EQ(a.ok, reply.find("describe") != std::string::npos) << a.json;
    EXPECT_EQ(a.json.find("field-secret-42"), std::string::npos);
    EXPECT_TRUE(watch.wiped("field-secret-42")) << reply;
    EXPECT_TRUE(watch.wiped("ZmllbGQtc2VjcmV0LTQy")) << reply;
    EXPECT_EQ(daemon.requests().size(), 1u);
  }
}

}  // namespace
