// The real provider against buses without a usable authority. Each case runs
// in its own process (see CMakeLists.txt): the bus connection and the
// authority are process-wide singletons.
#include "tovrik_presence/polkit_provider.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace tovrik_presence {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

const PresenceAnswer unsupported = std::unexpected(std::string(unsupported_text));

// Both calls give the fixed answers, each well within the bound.
void expect_unsupported(const PresenceProvider& provider, milliseconds bound) {
  auto start = steady_clock::now();
  EXPECT_EQ(provider.capability(), unavailable_capability());
  EXPECT_LT(steady_clock::now() - start, bound);

  start = steady_clock::now();
  EXPECT_EQ(provider.authenticate("Reveal the value"), unsupported);
  EXPECT_LT(steady_clock::now() - start, bound);
}

// Run with DBUS_SYSTEM_BUS_ADDRESS naming a socket that does not exist.
TEST(PolkitProviderNoBus, GivesTheFixedAnswers) {
  expect_unsupported(PolkitProvider{}, milliseconds(2000));
  EXPECT_EQ(capability(), unavailable_capability());
  EXPECT_EQ(authenticate(""), unsupported);
}

// Run with DBUS_SYSTEM_BUS_ADDRESS naming a private bus where nobody owns the
// authority's name.
TEST(PolkitProviderNoAuthority, GivesTheFixedAnswers) {
  expect_unsupported(PolkitProvider{}, milliseconds(2000));
}

GDBusMessage* drop_calls(GDBusConnection*, GDBusMessage* message, gboolean incoming, gpointer) {
  if (incoming && g_dbus_message_get_message_type(message) == G_DBUS_MESSAGE_TYPE_METHOD_CALL) {
    g_object_unref(message);
    return nullptr;
  }
  return message;
}

// Run like the previous case. An authority that takes the name but never
// answers must not hold the caller longer than the probe bound.
TEST(PolkitProviderSilentAuthority, GivesTheFixedAnswersWithinTheBound) {
  const char* address = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
  ASSERT_NE(address, nullptr);
  GError* error = nullptr;
  GDBusConnection* silent = g_dbus_connection_new_for_address_sync(
      address,
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  ASSERT_NE(silent, nullptr) << error->message;
  g_dbus_connection_add_filter(silent, &drop_calls, nullptr, nullptr);
  GVariant* reply = g_dbus_connection_call_sync(
      silent, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "RequestName", g_variant_new("(su)", "org.freedesktop.PolicyKit1", 0u), G_VARIANT_TYPE("(u)"),
      G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &error);
  ASSERT_NE(reply, nullptr) << error->message;
  g_variant_unref(reply);

  const PolkitProvider provider(
      {.probe_timeout = milliseconds(300), .answer_timeout = milliseconds(300)});
  expect_unsupported(provider, milliseconds(3000));

  g_object_unref(silent);
}

}  // namespace
}  // namespace tovrik_presence
