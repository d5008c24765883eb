#include "tovrik_import/builder.hpp"

#include <algorithm>
#include <string>

#include "chars.hpp"
#include "tovrik_import/names.hpp"
#include "tovrik_vault/totp.hpp"

namespace tovrik_import {

Builder::Builder(std::string_view title, SecretKind kind, Budget& budget) : budget_(budget) {
  if (budget_.spent()) return;
  draft_.title = chars::first_clean(chars::trim(title), kMaxTitleChars);
  draft_.kind = kind;
  budget_.charge(heap_bytes(draft_.title));
}

bool Builder::has_field(std::string_view name) const {
  return std::any_of(draft_.fields.begin(), draft_.fields.end(),
                     [&](const ImportField& f) { return f.name == name; });
}

namespace {

std::size_t texts_bytes(const ImportField& field) {
  return heap_bytes(field.name) + heap_bytes(field.value) + heap_bytes(field.label);
}

}  // namespace

void Builder::add_field(ImportField field) {
  const std::size_t capacity = draft_.fields.capacity();
  draft_.fields.push_back(std::move(field));
  // Allowed for as it is kept: what the limits and name rules drop buys nothing.
  budget_.fields(1);
  budget_.charge(growth_bytes(draft_.fields, capacity) + texts_bytes(draft_.fields.back()));
}

void Builder::field(std::string_view name, FieldKind kind, std::optional<std::string_view> label,
                    std::string_view value) {
  if (budget_.spent()) return;
  while (!value.empty() && (value.back() == '\r' || value.back() == '\n'))
    value.remove_suffix(1);
  if (chars::trim(value).empty()) return;
  if (draft_.fields.size() >= kMaxFields) return;

  std::string slot(name);
  if (slot == "value" || slot == "notes") slot += "_field";
  if (has_field(slot)) {
    // The same value under this name or one of its numbered forms is a repeat.
    for (const ImportField& f : draft_.fields) {
      if (f.name.starts_with(slot) && f.value == value) return;
    }
    for (std::size_t n = 2;; ++n) {
      std::string candidate = slot + "_" + std::to_string(n);
      if (!has_field(candidate)) {
        slot = std::move(candidate);
        break;
      }
    }
  }

  std::optional<std::string> kept_label;
  if (label) {
    const std::string cleaned = chars::first_clean(*label, kMaxLabelChars);
    const std::string_view cut = chars::trim(cleaned);
    if (!cut.empty()) kept_label = std::string(cut);
  }
  add_field(ImportField{.name = std::move(slot),
                        .value = SecretString(value),
                        .label = std::move(kept_label),
                        .kind = kind});
}

void Builder::otp(std::string_view text) {
  if (budget_.spent()) return;
  const std::string_view trimmed = chars::trim(text);
  if (trimmed.empty()) return;
  if (tovrik_vault::totp::normalize_otpauth(trimmed)) {
    field("otp", FieldKind::Totp, std::nullopt, trimmed);
  } else {
    field("otp_secret", FieldKind::Password, "2FA secret (unrecognized format)", trimmed);
  }
}

void Builder::url(std::string_view text) {
  if (budget_.spent()) return;
  const std::string_view trimmed = chars::trim(text);
  if (trimmed.empty()) return;
  if (std::find(draft_.urls.begin(), draft_.urls.end(), trimmed) != draft_.urls.end()) return;
  if (draft_.urls.size() >= kMaxUrls) return;
  const std::size_t capacity = draft_.urls.capacity();
  draft_.urls.emplace_back(trimmed);
  budget_.fields(1);
  budget_.charge(growth_bytes(draft_.urls, capacity) + heap_bytes(draft_.urls.back()));
}

void Builder::note(std::string_view text) {
  if (budget_.spent()) return;
  const std::string_view trimmed = chars::trim(text);
  if (trimmed.empty()) return;
  if (!draft_.note) {
    draft_.note.emplace(trimmed);
    budget_.charge(heap_bytes(*draft_.note));
    return;
  }
  SecretString joined;
  joined.reserve(draft_.note->size() + 2 + trimmed.size());
  joined.append(draft_.note->view());
  joined.append("\n\n");
  joined.append(trimmed);
  budget_.charge(heap_bytes(joined));
  *draft_.note = std::move(joined);  // the old note is wiped as it goes
}

std::optional<std::string> folder_name(std::string_view text) {
  const std::string_view trimmed = chars::trim(text);
  if (trimmed.empty()) return std::nullopt;
  return chars::first_clean(trimmed, kMaxFolderChars);
}

void Builder::folder(const std::optional<std::string>& name) {
  if (!name || budget_.spent()) return;
  draft_.folder = *name;
  budget_.charge(heap_bytes(draft_.folder));
}

void Builder::set_value(std::string_view text) {
  if (draft_.value || text.empty() || budget_.spent()) return;
  draft_.value.emplace(text);
  budget_.charge(heap_bytes(*draft_.value));
}

void Builder::add_tag(std::string tag) {
  if (draft_.tags.size() >= kMaxTags || budget_.spent()) return;
  if (std::find(draft_.tags.begin(), draft_.tags.end(), tag) != draft_.tags.end()) return;
  const std::size_t capacity = draft_.tags.capacity();
  draft_.tags.push_back(std::move(tag));
  budget_.charge(growth_bytes(draft_.tags, capacity) + heap_bytes(draft_.tags.back()));
}

namespace {

// Moves a list into a block of its own size: a list doubles as it grows, and
// a kept draft would carry up to half of each block unused.
template <class T>
void fit(std::vector<T>& list, Budget& budget) {
  if (list.capacity() == list.size()) return;
  const std::size_t before = block_bytes(list.capacity() * sizeof(T));
  list.shrink_to_fit();
  budget.refund(before - block_bytes(list.capacity() * sizeof(T)));
}

// What a draft's fields and URLs were charged: their lists' blocks and texts.
std::size_t lists_bytes(const ItemDraft& draft) {
  std::size_t n = block_bytes(draft.fields.capacity() * sizeof(ImportField)) +
                  block_bytes(draft.urls.capacity() * sizeof(std::string));
  for (const ImportField& f : draft.fields)
    n += texts_bytes(f);
  for (const std::string& url : draft.urls)
    n += heap_bytes(url);
  return n;
}

}  // namespace

std::variant<ItemDraft, SkippedItem> Builder::finish() && {
  if (!draft_.value && draft_.note) {
    draft_.value = std::move(draft_.note);
    draft_.note.reset();
  }
  if (!draft_.value) {
    // The fields and URLs go with the draft: their memory comes back, and so
    // does the room they were allowed.
    budget_.refund(lists_bytes(draft_));
    budget_.drop_fields(draft_.fields.size() + draft_.urls.size());
    return SkippedItem{std::move(draft_.title), SkipReason::NoValue};
  }
  // A URL's field refers to the URL rather than holding a second copy. URLs
  // are trimmed and never blank, and a taken name gets no field, so the rules
  // of field() hold without it.
  for (std::size_t i = 0; i < draft_.urls.size() && !budget_.spent(); ++i) {
    if (draft_.fields.size() >= kMaxFields) break;
    std::string name = i == 0 ? std::string("url") : "url_" + std::to_string(i + 1);
    if (has_field(name)) continue;
    add_field(ImportField{
        .name = std::move(name), .kind = FieldKind::Url, .url = static_cast<std::uint8_t>(i)});
  }
  fit(draft_.fields, budget_);
  fit(draft_.urls, budget_);
  fit(draft_.tags, budget_);
  return std::move(draft_);
}

}  // namespace tovrik_import

namespace tovrik_import {

bool keep(Drafts& out, std::variant<ItemDraft, SkippedItem> finished, Budget& budget) {
  budget.entry();
  if (auto* draft = std::get_if<ItemDraft>(&finished)) {
    const std::size_t capacity = out.items.capacity();
    out.items.push_back(std::move(*draft));
    return budget.charge(growth_bytes(out.items, capacity));
  }
  const std::size_t capacity = out.skipped.capacity();
  out.skipped.push_back(std::move(std::get<SkippedItem>(finished)));
  // The title was charged as the builder made it.
  return budget.charge(growth_bytes(out.skipped, capacity));
}

bool skip(Drafts& out, std::string_view title, SkipReason reason, Budget& budget) {
  SkippedItem skipped{std::string(chars::first(title, kMaxTitleChars)), reason};
  if (!budget.charge(heap_bytes(skipped.title))) return false;
  return keep(out, std::move(skipped), budget);
}

}  // namespace tovrik_import
