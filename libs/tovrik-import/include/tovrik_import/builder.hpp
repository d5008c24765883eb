#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "tovrik_import/budget.hpp"
#include "tovrik_import/item.hpp"

namespace tovrik_import {

inline constexpr std::size_t kMaxTitleChars = 200;
inline constexpr std::size_t kMaxFields = 31;
inline constexpr std::size_t kMaxTags = 16;
inline constexpr std::size_t kMaxUrls = 8;
inline constexpr std::size_t kMaxFolderChars = 120;
inline constexpr std::size_t kMaxLabelChars = 128;

// A folder or vault name as a draft keeps it: trimmed, without control
// characters, at most 120 characters; none when blank. Made once for a name
// that many entries share.
[[nodiscard]] std::optional<std::string> folder_name(std::string_view text);

// Collects one entry under the limits every reader shares, charging the
// budget with all it keeps. Each operation ignores a text that is blank after
// trimming, and does nothing once the budget is spent. Readers set the value
// and append tags through `draft()` directly.
class Builder {
 public:
  Builder(std::string_view title, SecretKind kind, Budget& budget);

  void field(std::string_view name, FieldKind kind, std::optional<std::string_view> label,
             std::string_view value);
  void otp(std::string_view text);
  void url(std::string_view text);
  void note(std::string_view text);
  // A name folder_name() made.
  void folder(const std::optional<std::string>& name);

  // Sets the value when there is none yet and `text` is not empty.
  void set_value(std::string_view text);
  // Appends a sanitised tag unless present or 16 are there.
  void add_tag(std::string tag);

  [[nodiscard]] ItemDraft& draft() { return draft_; }
  [[nodiscard]] std::variant<ItemDraft, SkippedItem> finish() &&;

 private:
  [[nodiscard]] bool has_field(std::string_view name) const;
  void add_field(ImportField field);
  ItemDraft draft_;
  Budget& budget_;
};

// Hands a finished entry on to `out`, charging its place in the list. False
// when the budget is spent: the reader stops there.
[[nodiscard]] bool keep(Drafts& out, std::variant<ItemDraft, SkippedItem> finished, Budget& budget);
// Records an entry set aside before any draft was built, with at most the
// first 200 characters of its title. False when the budget is spent.
[[nodiscard]] bool skip(Drafts& out, std::string_view title, SkipReason reason, Budget& budget);

}  // namespace tovrik_import
