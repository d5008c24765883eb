/*
 * Fetches audit entries from the daemon, renders them as CSV or JSON and puts the text in the
 * destination file. The text is complete before replace_file is called, so a failed fetch or an
 * unknown format leaves the destination untouched.
 */
#include "audit/export.hpp"

#include "audit/csv.hpp"
#include "audit/replace_file.hpp"
#include "ipc/typed_calls.hpp"
#include "tovrik_proto/codec/codec.hpp"
#include "tovrik_proto/json/writer.hpp"

namespace wenvara_ui_lib::audit {
namespace {

using ipc::UiIpcError;

// The format between double quotes, quotes and backslashes escaped.
std::string quoted_format(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    // The format `a"b` is shown as `"a\"b"`.
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

}  // namespace

std::string audit_to_json(std::span<const tovrik_proto::AuditEntry> entries) {
  tovrik_proto::SecretString text;
  tovrik_proto::json::Writer w(text, tovrik_proto::json::Style::Indented);
  w.begin_array();
  for (const tovrik_proto::AuditEntry& e : entries)
    tovrik_proto::codec::write(w, e);
  w.end_array();
  // The writer fills a SecretString that ends with this function, so the text is copied out.
  return std::string(text.view());
}

asio::awaitable<std::expected<std::uint64_t, UiIpcError>> export_audit(core::Services& svc,
                                                                       std::string format,
                                                                       std::string dest,
                                                                       std::uint32_t limit) {
  auto entries = co_await ipc::audit_page(svc.daemon, limit, 0);
  if (!entries) co_return std::unexpected(std::move(entries.error()));

  std::string text;
  if (format == "csv") {
    text = audit_to_csv(*entries);
  } else if (format == "json") {
    text = audit_to_json(*entries);
  } else {
    // The comparison is exact, so "CSV" is refused too. This comes after the fetch, so a daemon
    // error is reported ahead of a bad format.
    co_return std::unexpected(UiIpcError::local(
        "bad_argument",
        "unknown export format " + quoted_format(format) + " (expected csv or json)"));
  }

  if (auto written = replace_file(dest, text); !written) {
    co_return std::unexpected(
        UiIpcError::local("io_error", "writing " + dest + ": " + written.error()));
  }
  // With a limit of 100 and 40 entries returned by the daemon, the result is 40.
  co_return entries->size();
}

}  // namespace wenvara_ui_lib::audit
