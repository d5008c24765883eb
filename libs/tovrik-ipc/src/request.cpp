#include "tovrik_ipc/request.hpp"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdlib>

#include <fmt/format.h>

#include "tovrik_proto/json/writer.hpp"

namespace tovrik_ipc {
namespace {

// The kernel's generator does not fail once it is seeded; anything else than
// an interrupted call means a broken system, where a guessable id is worse
// than stopping.
void fill_random(std::array<unsigned char, 16>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = getrandom(bytes.data() + done, bytes.size() - done, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      std::abort();
    }
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

std::string new_request_id() {
  std::array<unsigned char, 16> b{};
  fill_random(b);
  b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);  // version 4
  b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);  // RFC 4122 variant
  return fmt::format(
      "{:02x}{:02x}{:02x}{:02x}-{:02x}{:02x}-{:02x}{:02x}-{:02x}{:02x}-"
      "{:02x}{:02x}{:02x}{:02x}{:02x}{:02x}",
      b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14],
      b[15]);
}

void write_envelope(tovrik_proto::SecretString& out, std::string_view id,
                    std::string_view method_json) {
  out.append(R"({"id":)");
  tovrik_proto::json::write_escaped(out, id);
  out.append(fmt::format(R"(,"protocol_version":{},"method":)", protocol_version));
  out.append(method_json);
  out.push_back('}');
}

}  // namespace tovrik_ipc
