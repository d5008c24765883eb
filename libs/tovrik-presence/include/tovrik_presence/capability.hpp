#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tovrik_proto/codec/record.hpp"
#include "tovrik_proto/codec/value.hpp"

namespace tovrik_presence {

// Which prompt the platform shows to confirm that the user is present.
enum class PresenceKind : std::uint8_t { Biometrics, Passcode, None };

// Whether a presence prompt can be shown, and of which kind.
struct PresenceCapability {
  bool available = false;
  PresenceKind kind = PresenceKind::None;
  std::optional<std::string> reason;  // why no prompt can be shown; none when available

  friend bool operator==(const PresenceCapability&, const PresenceCapability&) = default;
};

// The fixed answers where no prompt exists: the page and the diagnostics know these texts.
inline constexpr std::string_view unsupported_text = "biometrics unsupported on this platform";
inline constexpr std::string_view unavailable_reason = "LocalAuthentication is macOS-only";

[[nodiscard]] inline PresenceCapability unavailable_capability() {
  return {
      .available = false, .kind = PresenceKind::None, .reason = std::string(unavailable_reason)};
}

}  // namespace tovrik_presence

namespace tovrik_proto::codec {

template <>
struct EnumTraits<tovrik_presence::PresenceKind> {
  static constexpr std::array<std::string_view, 3> names = {"biometrics", "passcode", "none"};
};

template <>
struct RecordTraits<tovrik_presence::PresenceCapability> {
  using F = tovrik_presence::PresenceCapability;
  static constexpr FieldDesc fields[] = {
      field<&F::available>("available", Presence::Required),
      field<&F::kind>("kind", Presence::Required),
      field<&F::reason>("reason", Presence::Optional),
  };
  static constexpr RecordDesc desc{"struct PresenceCapability", fields};
};

}  // namespace tovrik_proto::codec
