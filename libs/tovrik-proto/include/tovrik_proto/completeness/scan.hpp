#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tovrik_proto/completeness/finding.hpp"
#include "tovrik_proto/secret_meta.hpp"

namespace tovrik_proto::completeness {

// The findings of a secret list, sorted by secret name (bytes), then detector.
// A pure function of the list: the same list always gives the same findings.
[[nodiscard]] std::vector<Finding> scan(std::span<const SecretMeta> secrets);

// The byte range of the first e-mail address in `text`, or none.
[[nodiscard]] std::optional<ByteRange> find_email(std::string_view text);

// The purpose without the address at [start, end) and the connector words and
// separators around it; capitalised like the purpose. May be empty.
[[nodiscard]] std::string strip_span(std::string_view purpose, std::size_t start, std::size_t end);

// The retype a secret's fields call for, or none.
[[nodiscard]] std::optional<Finding> kind_mismatch(const SecretMeta& secret);

}  // namespace tovrik_proto::completeness
