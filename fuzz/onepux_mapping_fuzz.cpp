// libFuzzer target for the 1PUX mapping alone: the input is the text of
// "export.data", so mutations reach the JSON and the item mapping without
// having to pass the archive's integrity check. Any text gives drafts or an
// import error; a refusal always carries its detail, the entries stay within
// their count and every draft has a value and keeps the builder's limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tovrik_import/builder.hpp"
#include "tovrik_import/limits.hpp"
#include "tovrik_import/onepux.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto drafts = tovrik_import::onepux::parse_export_data(text);
  if (!drafts) {
    if (drafts.error().kind == tovrik_import::ImportError::Kind::Malformed &&
        drafts.error().detail.empty()) {
      std::abort();
    }
    return 0;
  }
  if (drafts->items.size() + drafts->skipped.size() > tovrik_import::kMaxEntries) std::abort();
  for (const auto& d : drafts->items) {
    if (!d.value || d.value->empty() || d.fields.size() > tovrik_import::kMaxFields ||
        d.urls.size() > tovrik_import::kMaxUrls || d.tags.size() > tovrik_import::kMaxTags) {
      std::abort();
    }
  }
  return 0;
}
