/*
 * Maps a request path to a key of the asset table and picks the response headers for it.
 * resolve_asset_path normalises the path, then asks the in_table callback about each candidate in
 * turn, so no file system is touched. asset_headers needs the table path that came out, not the
 * request, because a fallback can change the extension.
 */
#include "shell/assets.hpp"

#include <vector>

namespace wenvara_ui_lib::shell {
namespace {

// The last dot counts only in the last segment: /a/b.min.js gives .js, /v1.2/app gives nothing.
std::string_view extension(std::string_view path) {
  const auto slash = path.rfind('/');
  const auto dot = path.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  return path.substr(dot);
}

}  // namespace

std::string normalise_asset_path(std::string_view request_path) {
  std::vector<std::string_view> segments;
  // The segments are views into this copy, so it must outlive them and stay unchanged once
  // splitting starts.
  std::string separated(request_path);
  for (char& c : separated) {
    if (c == '\\') c = '/';
  }
  const std::string_view text = separated;
  // The bound includes text.size(), where the empty last segment is skipped; end + 1 then passes
  // it and ends the loop.
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('/', start), text.size());
    const std::string_view segment = text.substr(start, end - start);
    if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
    start = end + 1;
  }
  std::string out;
  for (const std::string_view segment : segments) {
    out += '/';
    out += segment;
  }
  return out.empty() ? std::string("/") : out;
}

std::optional<std::string> resolve_asset_path(
    std::string_view request_path, const std::function<bool(std::string_view)>& in_table) {
  const std::string path = normalise_asset_path(request_path);
  // Appending to the root would give //index.html, a form normalised paths do not have.
  const std::string index = path == "/" ? std::string(PAGE_SHELL_PATH) : path + "/index.html";
  // The first hit wins: /docs tries /docs, /docs.html, /docs/index.html, then /index.html.
  for (std::string candidate : {path, path + ".html", index, std::string(PAGE_SHELL_PATH)}) {
    if (in_table(candidate)) return candidate;
  }
  return std::nullopt;
}

AssetHeaders asset_headers(std::string_view table_path, std::string_view policy) {
  const std::string_view ext = extension(table_path);
  if (ext == ".html") return {"text/html; charset=utf-8", policy};
  if (ext == ".js") return {"text/javascript; charset=utf-8", std::nullopt};
  if (ext == ".css") return {"text/css; charset=utf-8", std::nullopt};
  if (ext == ".woff2") return {"font/woff2", std::nullopt};
  if (ext == ".txt") return {"text/plain; charset=utf-8", std::nullopt};
  return {"application/octet-stream", std::nullopt};
}

}  // namespace wenvara_ui_lib::shell
