/*
 * Pins the JSON form of PresenceCapability and the texts of PresenceKind, both driven by the codec
 * traits in capability.hpp.
 */
#include "tovrik_presence/capability.hpp"

#include <gtest/gtest.h>

#include "tovrik_proto/codec/codec.hpp"

namespace tovrik_presence {
namespace {

using tovrik_proto::codec::to_json;

TEST(PresenceCapability, UnavailableIsTheFixedAnswer) {
  EXPECT_EQ(to_json(unavailable_capability()),
            R"({"available":false,"kind":"none","reason":"LocalAuthentication is macOS-only"})");
}

TEST(PresenceCapability, AvailableWritesANullReason) {
  // The reason is left unset here; although its field is declared Optional, it is written as null
  // and not dropped.
  EXPECT_EQ(to_json(PresenceCapability{.available = true, .kind = PresenceKind::Passcode}),
            R"({"available":true,"kind":"passcode","reason":null})");
}

TEST(PresenceCapability, KindTexts) {
  EXPECT_EQ(tovrik_proto::codec::name_of(PresenceKind::Biometrics), "biometrics");
  EXPECT_EQ(tovrik_proto::codec::name_of(PresenceKind::Passcode), "passcode");
  EXPECT_EQ(tovrik_proto::codec::name_of(PresenceKind::None), "none");
}

}  // namespace
}  // namespace tovrik_presence
