#include "agents/failure_line.hpp"

#include <ranges>
#include <vector>

#include "core/child_process.hpp"
#include "tovrik_proto/text/white_space.hpp"

namespace wenvara_ui_lib::agents {

std::string failure_line(std::string_view stderr_bytes, std::string_view fallback) {
  const std::string text = core::utf8_lossy(stderr_bytes);
  const std::string_view all = text;
  // A line ends at "\n" (a "\r" just before it belongs to the end); text
  // after the last "\n" is the last line.
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < all.size()) {
    const std::size_t nl = all.find('\n', start);
    if (nl == std::string_view::npos) {
      lines.push_back(all.substr(start));
      break;
    }
    std::size_t end = nl;
    if (end > start && all[end - 1] == '\r') --end;
    lines.push_back(all.substr(start, end - start));
    start = nl + 1;
  }
  for (const std::string_view line : std::views::reverse(lines)) {
    if (!tovrik_proto::text::trim_white_space(line).empty()) return std::string(line);
  }
  return std::string(fallback);
}

}  // namespace wenvara_ui_lib::agents
