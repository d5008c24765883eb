// libFuzzer target for the Bitwarden JSON reader: any bytes give drafts or an
// import error, and every draft keeps the builder's limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tovrik_import/builder.hpp"
#include "tovrik_import/readers.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto drafts = tovrik_import::read_bitwarden_json(bytes);
  if (!drafts) return 0;
  for (const auto& d : drafts->items) {
    if (!d.value || d.fields.size() > tovrik_import::kMaxFields ||
        d.urls.size() > tovrik_import::kMaxUrls) {
      std::abort();
    }
  }
  return 0;
}
