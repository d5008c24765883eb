// libFuzzer target for the 1PUX reader, archive walker and mapping together:
// any bytes give drafts or an import error, and every draft keeps the
// builder's limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tovrik_import/builder.hpp"
#include "tovrik_import/onepux.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto drafts = tovrik_import::onepux::parse(bytes);
  if (!drafts) {
    if (drafts.error().kind == tovrik_import::ImportError::Kind::Malformed &&
        drafts.error().detail.empty()) {
      std::abort();
    }
    return 0;
  }
  for (const auto& d : drafts->items) {
    if (!d.value || d.value->empty() || d.fields.size() > tovrik_import::kMaxFields ||
        d.urls.size() > tovrik_import::kMaxUrls || d.tags.size() > tovrik_import::kMaxTags) {
      std::abort();
    }
  }
  return 0;
}
