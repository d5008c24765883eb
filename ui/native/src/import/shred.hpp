#pragma once

#include <sys/types.h>

#include <cstddef>
#include <expected>
#include <functional>
#include <string>

#include <asio/awaitable.hpp>

#include "core/command.hpp"
#include "core/services.hpp"
#include "ipc/ui_ipc_error.hpp"
#include "tovrik_import/item.hpp"

// Overwriting an export file with zeros and deleting it. Everything happens
// through descriptors on the file the preview read: a file or link put in its
// place since then is never written or removed.

namespace wenvara_ui_lib::import {

inline constexpr std::size_t kShredBlockBytes = 65'536;

// Stand-ins for the system calls, for tests; empty means the system's.
struct ShredSeams {
  std::function<int(int dir, const char* name, int flags)> open_at;
  std::function<ssize_t(int fd, const void* data, std::size_t size, off_t offset)> write_at;
};

struct ShredFailure {
  int error = 0;                    // the errno that stopped the work
  bool not_previewed_file = false;  // the name no longer holds the previewed file
  bool other_names = false;         // the file has hard links besides this name
};

// Overwrites the regular file at the canonical `path` with zero blocks,
// flushes it and removes it, provided it still is the file `previewed`
// names. A directory fails with EISDIR and is left alone; a file with other
// names (hard links) is left alone too, as zeroing it would empty those.
[[nodiscard]] std::expected<void, ShredFailure> shred_file(const std::string& path,
                                                           tovrik_import::FileIdentity previewed,
                                                           const ShredSeams& seams = {});

// `import_shred_file`: shreds a previewed file on the blocking pool and
// forgets it once it is gone.
asio::awaitable<std::expected<core::Null, ipc::UiIpcError>> shred(core::Services& svc,
                                                                  std::string path);

// The page's error for a failed shredding.
[[nodiscard]] ipc::UiIpcError to_ui_error(const ShredFailure& failure);

}  // namespace wenvara_ui_lib::import
