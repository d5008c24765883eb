/*
 * Turns the bytes of a password export into an ImportBatch. parse_bytes picks the reader for the
 * given format, and assemble then moves each draft it returned into a finished item with a name
 * and a purpose line. A reader's error goes back to the caller, so a batch exists only when the
 * whole read succeeded.
 */
#include <string>

#include "chars.hpp"
#include "tovrik_import/names.hpp"
#include "tovrik_import/onepux.hpp"
#include "tovrik_import/read.hpp"
#include "tovrik_import/readers.hpp"

namespace tovrik_import {
namespace {

constexpr std::size_t kMaxPurposeTitleChars = 120;

std::string purpose_for(std::string_view title, Format format) {
  // Named rather than passed on as a temporary, because `kept` is a view that may point into it.
  const std::string cleaned = chars::first_clean(title, kMaxPurposeTitleChars);
  const std::string_view kept = chars::trim(cleaned);
  // A title that may be an e-mail address never reaches the purpose.
  if (!kept.empty() && kept.find('@') == std::string_view::npos) {
    return std::string(kept) + " \u2014 imported from " + std::string(source_label(format));
  }
  return "Imported from " + std::string(source_label(format));
}

ImportBatch assemble(Drafts drafts, Format format) {
  ImportBatch batch;
  batch.format = format;
  batch.skipped = std::move(drafts.skipped);
  batch.items.reserve(drafts.items.size());
  UsedNames used;
  for (ItemDraft& d : drafts.items) {
    std::optional<std::string_view> first_url;
    if (!d.urls.empty()) first_url = d.urls.front();
    // The name and purpose are built first: they read the title and the first URL, which the push
    // below moves out of the draft.
    std::string name = unique_name(derive_name(d.title, first_url), used);
    std::string purpose = purpose_for(d.title, format);
    // Each draft must already hold a value here, since `d.value` is dereferenced unconditionally.
    batch.items.push_back(ImportItem{.name = std::move(name),
                                     .title = std::move(d.title),
                                     .value = std::move(*d.value),
                                     .fields = std::move(d.fields),
                                     .tags = std::move(d.tags),
                                     .urls = std::move(d.urls),
                                     .purpose = std::move(purpose),
                                     .note = std::move(d.note),
                                     .folder = std::move(d.folder),
                                     .kind = d.kind});
  }
  return batch;
}

}  // namespace

std::expected<ImportBatch, ImportError> parse_bytes(std::string_view bytes, Format format) {
  std::expected<Drafts, ImportError> drafts;
  switch (format) {
    case Format::OnePux:
      drafts = onepux::parse(bytes);
      break;
    case Format::BitwardenJson:
      drafts = read_bitwarden_json(bytes);
      break;
    case Format::OnePasswordCsv:
    case Format::BitwardenCsv:
    case Format::ChromeCsv:
      drafts = csv_import::read(bytes, format);
      break;
  }
  if (!drafts) return std::unexpected(std::move(drafts.error()));
  // Read before the drafts are moved from. It adds what was unpacked to the input: 100 bytes that
  // inflate to 300 count as 400.
  const std::uint64_t read = bytes.size() + drafts->inflated;
  ImportBatch batch = assemble(std::move(*drafts), format);
  batch.bytes_read = read;
  return batch;
}

}  // namespace tovrik_import
