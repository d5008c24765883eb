#pragma once

#include <string>

#include "tovrik_proto/json/document.hpp"

namespace tovrik_proto::json {

// Shortest decimal that reads back as the same double, always with a decimal
// point or an exponent: 1000.0, 1.5, 0.001, 1e20, 1.5e-7.
[[nodiscard]] std::string format_float(double v);

// How an offending value is named in messages: null, boolean `true`,
// integer `5`, floating point `1.5`, string "text", sequence, map.
[[nodiscard]] std::string describe(Value v);

// The text of a string value as messages quote it: `"` and `\` escaped,
// \n \r \t \0 for those controls, \u{..} for other non-printable characters.
[[nodiscard]] std::string quote_for_message(std::string_view text);

}  // namespace tovrik_proto::json
