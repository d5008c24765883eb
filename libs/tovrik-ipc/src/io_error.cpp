/*
 * Maps an error code to an IoKind and pairs it with a message, so that callers can branch on the
 * kind without knowing errno values.
 */
#include "io_error.hpp"

#include <cerrno>

#include <asio/error.hpp>
#include <asio/error_code.hpp>

namespace tovrik_ipc::detail {
namespace {

IoKind kind_of(const std::error_code& ec) {
  // Has to come before the category check: Asio keeps eof in a category of its own, which would
  // end up as Other.
  if (ec == asio::error::eof) return IoKind::UnexpectedEof;
  // Asio reports operating-system errors in a category of its own; all three
  // carry errno values.
  if (ec.category() != asio::system_category() && ec.category() != std::system_category() &&
      ec.category() != std::generic_category()) {
    // Numbers from a foreign category are not errno values; a 2 there would pass for ENOENT in the
    // switch.
    return IoKind::Other;
  }
  switch (ec.value()) {
    case ENOENT:
      return IoKind::NotFound;
    case EACCES:
    case EPERM:
      return IoKind::PermissionDenied;
    case ECONNREFUSED:
      return IoKind::ConnectionRefused;
    case ECONNRESET:
      return IoKind::ConnectionReset;
    case EPIPE:
      return IoKind::BrokenPipe;
    case EINVAL:
    case ENAMETOOLONG:
      return IoKind::InvalidInput;
    case ETIMEDOUT:
      return IoKind::TimedOut;
    default:
      return IoKind::Other;
  }
}

}  // namespace

IpcError io_error(const std::error_code& ec) {
  if (ec == asio::error::eof) return io_error(IoKind::UnexpectedEof, "early eof");
  return io_error(kind_of(ec), ec.message());
}

}  // namespace tovrik_ipc::detail
