/*
 * Keeps the record of previewed files in a map behind one mutex, which each access to the map
 * holds.
 */
#include "import/previewed.hpp"

namespace wenvara_ui_lib::import {

void PreviewedFiles::remember(const std::string& path,
                              std::optional<tovrik_import::FileReading> file) {
  const std::lock_guard lock(mutex_);
  files_.insert_or_assign(path, file);
}

bool PreviewedFiles::contains(const std::string& path) const {
  const std::lock_guard lock(mutex_);
  return files_.contains(path);
}

std::optional<tovrik_import::FileIdentity> PreviewedFiles::identity(const std::string& path) const {
  // The lock is left to reading(): std::mutex cannot be taken twice by one thread.
  const auto file = reading(path);
  if (!file) return std::nullopt;
  return file->identity;
}

std::optional<tovrik_import::FileReading> PreviewedFiles::reading(const std::string& path) const {
  const std::lock_guard lock(mutex_);
  const auto it = files_.find(path);
  // Empty for an unknown path and also for one remembered without a reading; contains() tells them
  // apart.
  return it == files_.end() ? std::nullopt : it->second;
}

void PreviewedFiles::forget(const std::string& path) {
  const std::lock_guard lock(mutex_);
  files_.erase(path);
}

}  // namespace wenvara_ui_lib::import
