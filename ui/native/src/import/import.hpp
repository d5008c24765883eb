#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include <asio/awaitable.hpp>

#include "core/services.hpp"
#include "import/previewed.hpp"
#include "ipc/ui_ipc_error.hpp"
#include "tovrik_import/error.hpp"
#include "tovrik_import/format.hpp"
#include "tovrik_import/item.hpp"

// What the import commands share: the previewed files, canonical paths, the
// format argument and the parse on the blocking pool.

namespace wenvara_ui_lib::import {

[[nodiscard]] PreviewedFiles& previewed(core::Services& svc);

// Absent, blank or "auto": detect. A name or alias of a format: that format.
[[nodiscard]] std::expected<std::optional<tovrik_import::Format>, ipc::UiIpcError> parse_format(
    const std::optional<std::string>& format);

// The absolute path with every link resolved; the file must exist.
[[nodiscard]] std::expected<std::string, ipc::UiIpcError> canonical(std::string_view path);

// Reads and parses the file on the blocking pool.
asio::awaitable<std::expected<tovrik_import::ImportBatch, ipc::UiIpcError>> parse(
    core::Services& svc, std::string path, std::optional<tovrik_import::Format> format);

void remember(core::Services& svc, const std::string& path,
              std::optional<tovrik_import::FileReading> file);
[[nodiscard]] std::expected<void, ipc::UiIpcError> require_previewed(core::Services& svc,
                                                                     const std::string& path);
void forget(core::Services& svc, const std::string& path);

// The kind's JSON name ("api_key", "login", ...).
[[nodiscard]] std::string_view kind_str(tovrik_proto::SecretKind kind);

// The page's error for a reading error.
[[nodiscard]] ipc::UiIpcError to_ui_error(const tovrik_import::ImportError& error);

}  // namespace wenvara_ui_lib::import
