/*
 * Loads fixture files for the import tests and looks up an item's fields by name.
 */
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tovrik_import/item.hpp"

namespace tovrik_import::testing {

inline std::string fixture_path(const std::string& name) {
  return std::string(IMPORT_FIXTURES) + "/" + name;
}

// Yields an empty string if the file cannot be opened.
inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::vector<std::string> field_names(const ImportItem& item) {
  std::vector<std::string> names;
  for (const auto& f : item.fields)
    names.push_back(f.name);
  return names;
}

// The first match, or null; it points into `item.fields`, so the item must outlive it.
inline const ImportField* field(const ImportItem& item, std::string_view name) {
  for (const auto& f : item.fields) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

}  // namespace tovrik_import::testing
