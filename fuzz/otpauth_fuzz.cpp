// libFuzzer target for one-time-code normalisation: an accepted input gives
// the canonical URI, and normalising that URI again gives it unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tovrik_vault/totp.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto uri = tovrik_vault::totp::normalize_otpauth(text);
  if (!uri) return 0;
  if (!uri->view().starts_with("otpauth://totp/Wenvara?secret=")) std::abort();
  auto again = tovrik_vault::totp::normalize_otpauth(uri->view());
  if (!again || again->view() != uri->view()) std::abort();
  return 0;
}
