#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "tovrik_import/item.hpp"

namespace wenvara_ui_lib::import {

// The files previewed in this process, by canonical path, each with what the
// preview's reading of it saw (which file, size, time, digest). Held in
// memory only; an entry goes when its file is shredded or the process ends.
class PreviewedFiles {
 public:
  void remember(const std::string& path, std::optional<tovrik_import::FileReading> file);
  [[nodiscard]] bool contains(const std::string& path) const;
  [[nodiscard]] std::optional<tovrik_import::FileIdentity> identity(const std::string& path) const;
  [[nodiscard]] std::optional<tovrik_import::FileReading> reading(const std::string& path) const;
  void forget(const std::string& path);

 private:
  mutable std::mutex mutex_;
  std::unordered_map<std::string, std::optional<tovrik_import::FileReading>> files_;
};

}  // namespace wenvara_ui_lib::import
