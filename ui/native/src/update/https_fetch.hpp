#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace wenvara_ui_lib::update {

struct FetchOptions {
  // PEM certificates of the only roots trusted; no system store is read.
  std::string_view roots_pem;
  std::string_view user_agent;
  // Covers connecting, every redirect and reading the body.
  std::chrono::milliseconds time_limit{6000};
  // A larger body fails the request.
  std::size_t max_body = std::size_t{1} << 20;
  long max_redirects = 10;
};

// GETs an https address, following https redirects only; the body of a 2xx
// answer, or none for any failure. Blocks up to the time limit.
[[nodiscard]] std::optional<std::string> https_get(const std::string& url,
                                                   const FetchOptions& options);

}  // namespace wenvara_ui_lib::update
