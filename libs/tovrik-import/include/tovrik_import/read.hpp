#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "tovrik_import/error.hpp"
#include "tovrik_import/format.hpp"
#include "tovrik_import/item.hpp"

namespace tovrik_import {

inline constexpr std::uint64_t kMaxFileBytes = 268'435'456;

[[nodiscard]] std::expected<Format, ImportError> detect(const std::filesystem::path& path,
                                                        std::string_view bytes);
[[nodiscard]] std::expected<ImportBatch, ImportError> parse_bytes(std::string_view bytes,
                                                                  Format format);

struct ReadOptions {
  std::uint64_t max_bytes = kMaxFileBytes;
  // Sees the whole allocation of the file buffer after it was wiped and just
  // before it is freed (tests check that nothing of the file is left).
  std::function<void(std::string_view)> before_release;
};

// Reads a regular file of at most `max_bytes`, detects its format when none is
// given, and parses it. The file buffer is wiped on every path.
[[nodiscard]] std::expected<ImportBatch, ImportError> parse_path(const std::filesystem::path& path,
                                                                 std::optional<Format> format,
                                                                 const ReadOptions& options = {});

}  // namespace tovrik_import
