#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wenvara::testing {

struct CorpusFile {
  std::string name;
  std::string text;
};

// The conformance files whose names start with `prefix` ("y_", "n_" or "i_"), sorted by name.
[[nodiscard]] std::vector<CorpusFile> conformance_files(std::string_view prefix);

// The input as a C-style escaped string, so failure messages show control and non-ASCII bytes.
[[nodiscard]] std::string printable(std::string_view bytes);

}  // namespace wenvara::testing
