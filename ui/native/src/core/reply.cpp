/*
 * Escapes the text straight into a SecretString, so no ordinary string holds a copy here.
 */
#include "core/reply.hpp"

#include "tovrik_proto/json/writer.hpp"

namespace wenvara_ui_lib::core {

Reply Reply::error_text(std::string_view text) {
  tovrik_proto::SecretString out;
  tovrik_proto::json::write_escaped(out, text);
  return {false, std::move(out)};
}

}  // namespace wenvara_ui_lib::core
