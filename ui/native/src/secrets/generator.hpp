#pragma once

#include <expected>
#include <string_view>

#include "ipc/ui_ipc_error.hpp"
#include "secrets/args.hpp"
#include "secrets/random_source.hpp"
#include "secrets/word_list.hpp"
#include "tovrik_proto/secret_string.hpp"

namespace wenvara_ui_lib::secrets {

// A new secret value: `length` random characters (style "chars", the
// default) or `words` dictionary words joined by hyphens (style
// "passphrase"), drawn from `random` one byte or one 16-bit number at a time.
// Errors: bad_argument for another style (before any draw), wordlist_empty,
// rng_unavailable when `random` fails (kind daemon for chars, local for
// passphrases; the partial value is wiped first).
[[nodiscard]] std::expected<tovrik_proto::SecretString, ipc::UiIpcError> generate_from_spec(
    const GenerateSpec& settings, const RandomSource& random = os_random(),
    std::string_view words = word_list());

}  // namespace wenvara_ui_lib::secrets
