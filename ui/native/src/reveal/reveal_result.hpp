#pragma once

#include <cstdint>
#include <optional>

#include "tovrik_proto/codec/record.hpp"
#include "tovrik_proto/secret_string.hpp"

namespace wenvara_ui_lib::reveal {

// What the page gets from a reveal. Times are Unix seconds (UTC).
struct RevealResultView {
  std::optional<tovrik_proto::SecretString> value;     // none when copied
  std::optional<std::int64_t> clipboard_change_count;  // only when copied
  std::optional<std::uint32_t> totp_period;
  std::optional<std::uint64_t> totp_expires_at;
  std::optional<std::uint64_t> otp_live_until;  // end of this field's live window

  friend bool operator==(const RevealResultView&, const RevealResultView&) = default;
};

}  // namespace wenvara_ui_lib::reveal

namespace tovrik_proto::codec {

template <>
struct RecordTraits<wenvara_ui_lib::reveal::RevealResultView> {
  using R = wenvara_ui_lib::reveal::RevealResultView;
  static constexpr FieldDesc fields[] = {
      field<&R::value>("value", Presence::Optional),
      field<&R::clipboard_change_count>("clipboard_change_count", Presence::Optional),
      field<&R::totp_period>("totp_period", Presence::Optional),
      field<&R::totp_expires_at>("totp_expires_at", Presence::Optional),
      field<&R::otp_live_until>("otp_live_until", Presence::Optional),
  };
  static constexpr RecordDesc desc{"struct RevealResultView", fields};
};

}  // namespace tovrik_proto::codec
