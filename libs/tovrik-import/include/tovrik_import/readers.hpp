#pragma once

#include <cstddef>
#include <expected>
#include <functional>
#include <optional>
#include <string_view>

#include "tovrik_import/error.hpp"
#include "tovrik_import/format.hpp"
#include "tovrik_import/item.hpp"

namespace tovrik_import {

// The unencrypted Bitwarden JSON export.
[[nodiscard]] std::expected<Drafts, ImportError> read_bitwarden_json(std::string_view bytes);

namespace csv_import {

// A CSV reading failure; `line` is the line its record starts on.
// `too_large`: the record has more cells than any export's row.
struct CsvError {
  std::optional<std::size_t> line;
  bool too_large = false;
};

// Cells of one record, far above any export's columns: each costs the
// splitter more than the byte it may take in the file.
inline constexpr std::size_t kMaxCsvCells = 4'096;
[[nodiscard]] ImportError csv_err(const CsvError& error);

// One record: its cells (views into storage the splitter wipes) and the
// physical line it starts on, counted from 1.
struct CsvRecord {
  std::vector<std::string_view> cells;
  std::size_t line = 0;
};

// Splits the bytes into records one at a time: comma separated, double quotes,
// records ending at LF, CR or CR LF outside quotes, blank lines skipped.
class CsvSplitter {
 public:
  explicit CsvSplitter(std::string_view bytes);
  // The next record, none at the end, or an error (a quote left open).
  [[nodiscard]] std::expected<std::optional<CsvRecord>, CsvError> next();

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
  std::size_t line_ = 1;
  SecretString arena_;
  std::vector<std::pair<std::size_t, std::size_t>> spans_;
};

// The three CSV formats; the format chooses the URL separator.
[[nodiscard]] std::expected<Drafts, ImportError> read(std::string_view bytes, Format format);

}  // namespace csv_import
}  // namespace tovrik_import
