#pragma once

#include <cstddef>
#include <expected>
#include <functional>
#include <span>
#include <string>

namespace wenvara_ui_lib::secrets {

// Where generated values get their randomness. `fill` fills the whole buffer
// or fails with the operating system's error text.
struct RandomSource {
  std::function<std::expected<void, std::string>(std::span<unsigned char>)> fill;
};

// `primary`, and when it fails `fallback` over the same buffer; when both
// fail, the primary's error.
[[nodiscard]] RandomSource with_fallback(RandomSource primary, RandomSource fallback);

// The operating system's generator: getrandom(2), falling back to reading
// /dev/urandom. Never a user-space generator, and never aborts the process.
[[nodiscard]] const RandomSource& os_random();

}  // namespace wenvara_ui_lib::secrets
