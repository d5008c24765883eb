#include "tovrik_import/builder.hpp"

#include <algorithm>
#include <string>

#include "chars.hpp"
#include "tovrik_import/names.hpp"
#include "tovrik_vault/totp.hpp"

namespace tovrik_import {

Builder::Builder(std::string_view title, SecretKind kind) {
  draft_.title =
      std::string(chars::first(chars::without_controls(chars::trim(title)), kMaxTitleChars));
  draft_.kind = kind;
}

bool Builder::has_field(std::string_view name) const {
  return std::any_of(draft_.fields.begin(), draft_.fields.end(),
                     [&](const ImportField& f) { return f.name == name; });
}

void Builder::field(std::string_view name, FieldKind kind, std::optional<std::string_view> label,
                    std::string_view value) {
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
    const std::string cleaned = chars::without_controls(*label);
    const std::string_view cut = chars::trim(chars::first(cleaned, kMaxLabelChars));
    if (!cut.empty()) kept_label = std::string(cut);
  }
  draft_.fields.push_back(ImportField{.name = std::move(slot),
                                      .value = SecretString(value),
                                      .label = std::move(kept_label),
                                      .kind = kind});
}

void Builder::otp(std::string_view text) {
  const std::string_view trimmed = chars::trim(text);
  if (trimmed.empty()) return;
  if (tovrik_vault::totp::normalize_otpauth(trimmed)) {
    field("otp", FieldKind::Totp, std::nullopt, trimmed);
  } else {
    field("otp_secret", FieldKind::Password, "2FA secret (unrecognized format)", trimmed);
  }
}

void Builder::url(std::string_view text) {
  const std::string_view trimmed = chars::trim(text);
  if (trimmed.empty()) return;
  if (std::find(draft_.urls.begin(), draft_.urls.end(), trimmed) != draft_.urls.end()) return;
  if (draft_.urls.size() >= kMaxUrls) return;
  draft_.urls.emplace_back(trimmed);
}

void Builder::note(std::string_view text) {
  const std::string_view trimmed = chars::trim(text);
  if (trimmed.empty()) return;
  if (!draft_.note) {
    draft_.note.emplace(trimmed);
    return;
  }
  SecretString joined;
  joined.reserve(draft_.note->size() + 2 + trimmed.size());
  joined.append(draft_.note->view());
  joined.append("\n\n");
  joined.append(trimmed);
  *draft_.note = std::move(joined);  // the old note is wiped as it goes
}

void Builder::folder(std::string_view text) {
  const std::string_view trimmed = chars::trim(text);
  if (trimmed.empty()) return;
  draft_.folder = std::string(chars::first(chars::without_controls(trimmed), kMaxFolderChars));
}

void Builder::set_value(std::string_view text) {
  if (!draft_.value && !text.empty()) draft_.value.emplace(text);
}

void Builder::add_tag(std::string tag) {
  if (draft_.tags.size() >= kMaxTags) return;
  if (std::find(draft_.tags.begin(), draft_.tags.end(), tag) != draft_.tags.end()) return;
  draft_.tags.push_back(std::move(tag));
}

std::variant<ItemDraft, SkippedItem> Builder::finish() && {
  for (std::size_t i = 0; i < draft_.urls.size(); ++i) {
    const std::string name = i == 0 ? std::string("url") : "url_" + std::to_string(i + 1);
    if (has_field(name)) continue;
    const std::string url = draft_.urls[i];
    field(name, FieldKind::Url, std::nullopt, url);
  }
  if (!draft_.value && draft_.note) {
    draft_.value = std::move(draft_.note);
    draft_.note.reset();
  }
  if (!draft_.value) return SkippedItem{std::move(draft_.title), SkipReason::NoValue};
  return std::move(draft_);
}

}  // namespace tovrik_import
