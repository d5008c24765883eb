/*
 * Loads the corpus files the JSON tests loop over, as raw bytes, and turns such bytes into
 * readable text for failure messages.
 */
#include "json_corpus.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <fmt/format.h>

namespace wenvara::testing {

std::vector<CorpusFile> conformance_files(std::string_view prefix) {
  std::vector<CorpusFile> files;
  for (const auto& entry : std::filesystem::directory_iterator(WENVARA_JSON_TEST_SUITE_DIR)) {
    std::string name = entry.path().filename().string();
    if (!name.starts_with(prefix) || !name.ends_with(".json")) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    files.push_back({std::move(name), std::move(text)});
  }
  // Directory iteration has no specified order. Sorting keeps runs repeatable, which matters to
  // the mutation test, where one random generator runs through all the files in turn.
  std::ranges::sort(files, {}, &CorpusFile::name);
  return files;
}

std::string printable(std::string_view bytes) {
  constexpr std::size_t kShown = 200;  // enough to recognise a case; some corpus files are huge
  std::string out;
  for (const char ch : bytes.substr(0, kShown)) {
    // Where char is signed, a byte such as 0xC3 would be negative; as unsigned it is printed as
    // \xc3.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\\' || c == '"') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c >= 0x7F) {
      out += fmt::format("\\x{:02x}", c);
    } else {
      out += ch;
    }
  }
  if (bytes.size() > kShown) out += fmt::format("... ({} bytes)", bytes.size());
  return out;
}

}  // namespace wenvara::testing
