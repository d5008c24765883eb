#pragma once

#include <string_view>

namespace tovrik_proto::text {

// Unicode's White_Space property.
[[nodiscard]] bool is_white_space(char32_t c) noexcept;

// The text without White_Space characters at either end. A byte that is not
// part of a well-formed UTF-8 sequence counts as a character that is not
// white space.
[[nodiscard]] std::string_view trim_white_space(std::string_view text);
[[nodiscard]] std::string_view trim_end_white_space(std::string_view text);

}  // namespace tovrik_proto::text
