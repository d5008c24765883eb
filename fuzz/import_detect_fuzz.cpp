// libFuzzer target for detection and batch assembly: whatever the bytes,
// detection answers and every item's name is a valid name of at most 64 bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <unordered_set>

#include "tovrik_import/names.hpp"
#include "tovrik_import/read.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto format = tovrik_import::detect("export.csv", bytes);
  if (!format) return 0;
  auto batch = tovrik_import::parse_bytes(bytes, *format);
  if (!batch) return 0;
  std::unordered_set<std::string_view> names;
  for (const auto& item : batch->items) {
    if (!tovrik_import::validate_name(item.name) || item.name.size() > 64 ||
        !names.insert(item.name).second) {
      std::abort();
    }
  }
  return 0;
}
