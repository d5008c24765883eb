/*
 * Splits CSV text into records, one for each call of next(), which resumes where the last call
 * stopped. Cells are unescaped into one arena and noted as offset and length, and the record is
 * built once its end is reached. No value means the input is used up. After an error next() must
 * not be called again: it would go on in mid-record or report a plain end.
 */
#include "tovrik_import/readers.hpp"

namespace tovrik_import::csv_import {

CsvSplitter::CsvSplitter(std::string_view bytes) : bytes_(bytes) {}

std::expected<std::optional<CsvRecord>, CsvError> CsvSplitter::next() {
  const std::size_t n = bytes_.size();
  while (pos_ < n) {
    arena_.clear();
    spans_.clear();
    const std::size_t start_line = line_;
    // An offset and not a pointer, since the arena may move as it grows.
    std::size_t cell_start = 0;
    bool quoted_any = false;
    bool in_quotes = false;
    bool at_cell_start = true;
    bool ended = false;
    while (pos_ < n) {
      const char c = bytes_[pos_];
      if (in_quotes) {
        if (c == '"') {
          if (pos_ + 1 < n && bytes_[pos_ + 1] == '"') {
            arena_.push_back('"');
            pos_ += 2;
          } else {
            in_quotes = false;
            ++pos_;
          }
          continue;
        }
        // A CR before an LF is left for the LF to count, so CRLF inside quotes is one line.
        if (c == '\n' || (c == '\r' && !(pos_ + 1 < n && bytes_[pos_ + 1] == '\n'))) ++line_;
        // Copy a run of plain bytes at once.
        std::size_t end = pos_ + 1;
        while (end < n && bytes_[end] != '"' && bytes_[end] != '\n' && bytes_[end] != '\r')
          ++end;
        arena_.append(bytes_.data() + pos_, end - pos_);
        pos_ = end;
        continue;
      }
      // A quote opens quoting only at the start of a cell: `a"b` stays as it is, and `"ab"c` gives
      // `abc`.
      if (c == '"' && at_cell_start) {
        in_quotes = true;
        quoted_any = true;
        at_cell_start = false;
        ++pos_;
        continue;
      }
      if (c == ',') {
        // This comma ends one cell and starts another, so a record of exactly kMaxCsvCells cells
        // still passes.
        if (spans_.size() + 1 == kMaxCsvCells) {
          return std::unexpected(CsvError{.line = start_line, .too_large = true});
        }
        spans_.emplace_back(cell_start, arena_.size() - cell_start);
        cell_start = arena_.size();
        at_cell_start = true;
        ++pos_;
        continue;
      }
      if (c == '\n' || c == '\r') {
        pos_ += (c == '\r' && pos_ + 1 < n && bytes_[pos_ + 1] == '\n') ? 2 : 1;
        ++line_;
        ended = true;
        break;
      }
      at_cell_start = false;
      std::size_t end = pos_ + 1;
      while (end < n && bytes_[end] != ',' && bytes_[end] != '\n' && bytes_[end] != '\r')
        ++end;
      arena_.append(bytes_.data() + pos_, end - pos_);
      pos_ = end;
    }
    (void)ended;
    if (in_quotes) return std::unexpected(CsvError{start_line});
    spans_.emplace_back(cell_start, arena_.size() - cell_start);
    // A line with nothing on it is no record.
    if (spans_.size() == 1 && spans_[0].second == 0 && !quoted_any) continue;
    CsvRecord record;
    record.line = start_line;
    record.cells.reserve(spans_.size());
    for (const auto& [offset, length] : spans_) {
      record.cells.emplace_back(arena_.data() + offset, length);
    }
    return record;
  }
  return std::nullopt;
}

}  // namespace tovrik_import::csv_import
