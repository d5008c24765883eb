/*
 * Holds the steps the import commands share: turning the page's path and format arguments into
 * usable values, parsing the file on the blocking pool, and giving reading errors the codes the
 * page gets. A path goes through canonical() first, because the previewed files kept in the
 * services are looked up by that exact text. A successful preview records its file there, and
 * require_previewed() refuses a path that has no entry.
 */
#include "import/import.hpp"

#include <malloc.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "core/runtime.hpp"
#include "tovrik_import/error.hpp"
#include "tovrik_import/read.hpp"
#include "tovrik_proto/classification.hpp"
#include "tovrik_proto/text/white_space.hpp"

namespace wenvara_ui_lib::import {

using ipc::UiIpcError;

PreviewedFiles& previewed(core::Services& svc) {
  return svc.previewed_imports;
}

std::expected<std::optional<tovrik_import::Format>, UiIpcError> parse_format(
    const std::optional<std::string>& format) {
  if (!format) return std::nullopt;
  const std::string_view trimmed = tovrik_proto::text::trim_white_space(*format);
  // The comparison is exact once trimmed: " auto " means detection, while "AUTO" goes on to
  // parse_format_name() like any other name.
  if (trimmed.empty() || trimmed == "auto") return std::nullopt;
  if (auto f = tovrik_import::parse_format_name(trimmed)) return f;
  return std::unexpected(UiIpcError::local("bad_argument", "unknown import format"));
}

std::expected<std::string, UiIpcError> canonical(std::string_view path) {
  // realpath() needs a terminated string, which a view does not promise. Given a null buffer it
  // allocates the result with malloc, hence the free() deleter.
  const std::string text(path);
  const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(text.c_str(), nullptr),
                                                             &std::free);
  if (!resolved) {
    return std::unexpected(UiIpcError::local(
        "import_io", "cannot open the file: " + tovrik_import::os_error_kind(errno)));
  }
  return std::string(resolved.get());
}

UiIpcError to_ui_error(const tovrik_import::ImportError& error) {
  using Kind = tovrik_import::ImportError::Kind;
  // With no default case, a compiler that checks switches can point out a kind added later; the
  // return after the switch covers a value outside the list.
  switch (error.kind) {
    case Kind::Io:
      return UiIpcError::local("import_io", error.text());
    case Kind::TooLarge:
      return UiIpcError::local("import_too_large", error.text());
    case Kind::UnknownFormat:
      return UiIpcError::local("import_unknown_format", error.text());
    case Kind::Encrypted:
      return UiIpcError::local("import_encrypted", error.text());
    case Kind::Malformed:
      return UiIpcError::local("import_malformed", error.text());
  }
  return UiIpcError::local("import_failed", "the import task stopped unexpectedly");
}

asio::awaitable<std::expected<tovrik_import::ImportBatch, UiIpcError>> parse(
    core::Services& svc, std::string path, std::optional<tovrik_import::Format> format) {
  auto job = [path = std::move(path), format] {
    auto batch = tovrik_import::parse_path(path, format);
    // What the reading freed (the file's bytes, its parsed form) goes back to
    // the system rather than staying in the pool thread's arena.
    ::malloc_trim(0);
    return batch;
  };
  auto outcome = co_await core::try_blocking(svc.runtime, "import", std::move(job));
  // What a job that threw said stays out of the answer: it may quote the file.
  if (!outcome) {
    co_return std::unexpected(
        UiIpcError::local("import_failed", "the import task stopped unexpectedly"));
  }
  // The outer result tells whether the job ran to its end, the inner one whether the file could be
  // read and parsed.
  if (!*outcome) co_return std::unexpected(to_ui_error(outcome->error()));
  co_return std::move(**outcome);
}

void remember(core::Services& svc, const std::string& path,
              std::optional<tovrik_import::FileReading> file) {
  previewed(svc).remember(path, file);
}

std::expected<void, UiIpcError> require_previewed(core::Services& svc, const std::string& path) {
  if (previewed(svc).contains(path)) return {};
  return std::unexpected(
      UiIpcError::local("import_not_previewed", "preview this file before importing it"));
}

void forget(core::Services& svc, const std::string& path) {
  previewed(svc).forget(path);
}

std::string_view kind_str(tovrik_proto::SecretKind kind) {
  // The enumerator's value is used as the index, unchecked, so the name table has to keep the
  // order of the enum.
  return tovrik_proto::codec::EnumTraits<tovrik_proto::SecretKind>::names[static_cast<std::size_t>(
      kind)];
}

}  // namespace wenvara_ui_lib::import
