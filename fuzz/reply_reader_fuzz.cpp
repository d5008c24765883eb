// libFuzzer target for the daemon reply reader. Besides crashes and sanitizer reports it stops
// when `read_reply` and `read_envelope` disagree: the envelope of a reply `read_reply` accepts
// reads the same without its body, an envelope fault fails the whole reply, and only the body of
// an `ok` reply can fail a reply whose envelope is sound.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "tovrik_proto/codec/codec.hpp"
#include "tovrik_proto/ipc/envelope.hpp"
#include "tovrik_proto/ipc/response.hpp"

namespace {

using namespace tovrik_proto;

void check(bool ok, const char* invariant) {
  if (ok) return;
  std::fprintf(stderr, "broken invariant: %s\n", invariant);
  std::abort();
}

// Takes any body, so only the envelope can fail.
codec::Status any_body(json::Value, void*) {
  return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto reply = ipc::read_reply(text);
  const auto envelope = ipc::read_envelope(text, &any_body, nullptr);

  if (!envelope) {
    check(!reply.has_value(), "a reply with a broken envelope was accepted");
    return 0;
  }
  if (!reply) {
    check(envelope->ok, "an `err` reply with a sound envelope was refused");
    check(!reply.error().message.empty(), "a refused reply has no message");
    return 0;
  }
  check(reply->id == envelope->id, "the two readers disagree on the id");
  if (const auto* ok = std::get_if<ipc::OutcomeOk>(&reply->outcome)) {
    check(envelope->ok, "the two readers disagree on the status");
    check(!ipc::kind_name(ok->result).empty(), "an accepted body has no kind name");
  } else {
    const auto& err = std::get<ipc::OutcomeErr>(reply->outcome);
    check(!envelope->ok, "the two readers disagree on the status");
    check(err.code == envelope->code, "the two readers disagree on the error code");
    check(err.message == envelope->message, "the two readers disagree on the error message");
  }
  return 0;
}
