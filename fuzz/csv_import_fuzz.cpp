// libFuzzer target for the CSV reader: the first byte picks one of the three
// CSV formats, the rest is the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tovrik_import/builder.hpp"
#include "tovrik_import/readers.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  using tovrik_import::Format;
  constexpr Format formats[] = {Format::OnePasswordCsv, Format::BitwardenCsv, Format::ChromeCsv};
  const Format format = formats[data[0] % 3];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  auto drafts = tovrik_import::csv_import::read(bytes, format);
  if (!drafts) return 0;
  for (const auto& d : drafts->items) {
    if (!d.value || d.tags.size() > tovrik_import::kMaxTags ||
        d.fields.size() > tovrik_import::kMaxFields) {
      std::abort();
    }
  }
  return 0;
}
