/*
 * Puts import errors and errno values into fixed English phrases.
 */
#include "tovrik_import/error.hpp"

#include <cerrno>

namespace tovrik_import {

// Only Io and Malformed use the detail, so the other kinds can be made with an empty one.
std::string ImportError::text() const {
  switch (kind) {
    case Kind::Io:
      return "cannot read the export file: " + detail;
    case Kind::TooLarge:
      return "the export file is too large";
    case Kind::UnknownFormat:
      return "unrecognized export format";
    case Kind::Encrypted:
      return "this Bitwarden export is encrypted; export again choosing the unencrypted JSON "
             "format";
    case Kind::Malformed:
      return "malformed export: " + detail;
  }
  // Reached only by a value outside the enum. With no default above, compilers can warn when a new
  // kind lacks its text.
  return {};
}

// The result is never empty: any value not listed, 0 included, gets the last phrase.
std::string os_error_kind(int errno_value) {
  switch (errno_value) {
    case ENOENT:
      return "entity not found";
    case EACCES:
    case EPERM:
      return "permission denied";
    case EBUSY:
    case ETXTBSY:
      return "resource busy";
    case ENOMEM:
      return "out of memory";
    case EISDIR:
      return "is a directory";
    case ENOTDIR:
      return "not a directory";
    case EINVAL:
      return "invalid input";
    case ENAMETOOLONG:
      return "invalid filename";
    case ELOOP:
      return "filesystem loop or indirection limit (e.g. symlink loop)";
    default:
      return "uncategorized error";
  }
}

}  // namespace tovrik_import
