#pragma once

#include <cstddef>
#include <expected>
#include <string_view>

#include "tovrik_import/budget.hpp"
#include "tovrik_import/error.hpp"

// Counts that bound what one file may make the readers build, next to the
// byte limits of the file and the 1PUX member. Past any of them the file is
// refused as too large before its entries are built, so that a preview stays
// within a few times the bytes read however the input is shaped.

namespace tovrik_import {

// Entries of one file, imported and skipped together. Far above any real
// vault, and low enough that the preview of that many small entries stays
// well under the fixed allowance of memory a preview has beside its input.
inline constexpr std::size_t kMaxEntries = 50'000;
// Extra fields one entry may carry in the file (login fields and section
// fields of a 1PUX item, custom fields of a Bitwarden item, lines of a CSV
// fields cell); the draft keeps at most 31 of them.
inline constexpr std::size_t kMaxEntryFields = 4'096;
// Sections of one 1PUX item.
inline constexpr std::size_t kMaxSections = 1'024;

// The parsed form of a JSON text takes 16 bytes a value, while an array or
// object is open its finished children wait on a second, growing list, and
// strings with escapes are decoded into a growing block of their own. Charges
// all of it to the budget before the text is parsed; too large when that
// spends it. Real exports, written with white space, need about their size
// at most.
[[nodiscard]] std::expected<void, ImportError> charge_json(std::string_view text, Budget& budget);

}  // namespace tovrik_import
