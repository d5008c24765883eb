/*
 * Reads a daemon reply in two stages. The first walks the top-level object, whose members may come
 * in any order, taking out the id and setting the other members aside. The second uses the status
 * member to choose between the ok and err records and decodes the kept members against the chosen
 * one. A successful result goes through the caller's BodyReader straight into the caller's
 * storage, so this code never needs to know the body's type. Failures at either stage come back as
 * a ReplyError holding finished text.
 */
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "tovrik_proto/codec/record.hpp"
#include "tovrik_proto/codec/tagged.hpp"
#include "tovrik_proto/ipc/envelope.hpp"
#include "tovrik_proto/json/describe.hpp"
#include "tovrik_proto/json/reader.hpp"

namespace tovrik_proto::ipc {

namespace {

// Hands the `result` member to the caller's body reader.
struct BodySlot {
  // The function and the pointer form a pair: out must point to the type that read expects, and
  // nothing here can check it. The codec calls read without a null test.
  BodyReader read = nullptr;
  void* out = nullptr;
};

struct OkMembers {
  BodySlot result;
};

struct ErrMembers {
  ErrorCode code = ErrorCode::Internal;
  std::string message;
};

}  // namespace

}  // namespace tovrik_proto::ipc

namespace tovrik_proto::codec {

// Lets the record decoder treat the body as an ordinary field. The setting is not passed on, so
// the BodyReader must supply its own.
template <>
struct Codec<ipc::BodySlot> {
  static Status read(Value v, Setting, ipc::BodySlot& slot) { return slot.read(v, slot.out); }
  static void write(Writer&, const ipc::BodySlot&) {}  // replies are only read
};

template <>
struct RecordTraits<ipc::OkMembers> {
  static constexpr FieldDesc fields[] = {
      field<&ipc::OkMembers::result>("result", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Outcome::Ok", fields};
};

template <>
struct RecordTraits<ipc::ErrMembers> {
  static constexpr FieldDesc fields[] = {
      field<&ipc::ErrMembers::code>("code", Presence::Required),
      field<&ipc::ErrMembers::message>("message", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Outcome::Err", fields};
};

}  // namespace tovrik_proto::codec

namespace tovrik_proto::ipc {

namespace {

// The order carries meaning: run takes index 0 as success, so ok must stay first.
constexpr std::array<std::string_view, 2> kStatusNames = {"ok", "err"};

// Good for one run only, as the position, id_ and kept_ are not reset.
class EnvelopeReader {
 public:
  // The body outlives the reading, so the document need not copy it.
  explicit EnvelopeReader(std::string_view text) : r_(text, json::StreamReader::Source::Borrow) {}

  // The order of the checks decides which error is reported: syntax inside the object, then a
  // missing id, then the status, then the chosen record's members, and last anything after the
  // closing brace.
  std::expected<Envelope, ReplyError> run(BodyReader read_body, void* body_out) {
    r_.skip_space();
    if (r_.at_end()) return fail("EOF while parsing a value", r_.offset());
    if (r_.peek() != '{') return invalid_type_here("struct Response");
    r_.advance();
    if (auto st = read_members(); !st) return std::unexpected(std::move(st.error()));
    // Everything below is found only once the object has been read in full,
    // so it points just past the closing brace.
    const std::uint32_t end = r_.offset();
    if (!id_) return fail("missing field `id`", end);

    // The id was held back by read_members, so neither the tag search nor the record decoding
    // meets it.
    std::vector<json::Member> members;
    members.reserve(kept_.size());
    for (const auto& [key, value] : kept_)
      members.push_back({key.str(), key, value});

    Envelope env;
    env.id = std::move(*id_);
    auto tag = codec::find_tag(members, codec::Setting::Reply, "status", kStatusNames);
    if (!tag) return fail(tag.error().message, end);
    env.ok = tag->index == 0;
    codec::Status st;
    if (env.ok) {
      // Decoding writes to body_out before the check for trailing characters, so the caller's
      // storage may already be filled when run returns an error.
      OkMembers ok{{read_body, body_out}};
      st = codec::decode_members(codec::RecordTraits<OkMembers>::desc, &ok, members,
                                 codec::Setting::Reply, tag->member);
    } else {
      ErrMembers err;
      st = codec::decode_members(codec::RecordTraits<ErrMembers>::desc, &err, members,
                                 codec::Setting::Reply, tag->member);
      // Copied before st is checked; on failure env is discarded, so a half-read error does not
      // get out.
      env.code = err.code;
      env.message = std::move(err.message);
    }
    if (!st) return fail(st.error().message, end);

    r_.skip_space();
    // The position counts the offending character as read: at offset 20 it is reported as 21.
    if (!r_.at_end()) return fail("trailing characters", r_.offset() + 1);
    return env;
  }

 private:
  std::unexpected<ReplyError> fail(std::string message, std::uint32_t offset) const {
    return std::unexpected(ReplyError{r_.error(std::move(message), offset).text()});
  }
  std::unexpected<ReplyError> fail(json::SyntaxError e) const {
    return std::unexpected(ReplyError{e.text()});
  }

  // A value of the wrong type where `expected` was due: arrays and objects
  // are refused as they open; other values are read first, to name them.
  std::unexpected<ReplyError> invalid_type_here(std::string_view expected) {
    const char c = r_.peek();
    if (c == '[' || c == '{') {
      return fail(
          fmt::format("invalid type: {}, expected {}", c == '[' ? "sequence" : "map", expected),
          r_.offset());
    }
    auto v = r_.value(1);
    if (!v) return fail(std::move(v.error()));
    return fail(fmt::format("invalid type: {}, expected {}", json::describe(*v), expected),
                v->end_offset());
  }

  using Walk = std::expected<void, ReplyError>;

  // Starts just past the opening brace and, on success, ends just past the closing one. Only a
  // repeated id is refused here; other repeated keys go into kept_ in document order.
  Walk read_members() {
    r_.skip_space();
    if (r_.at_end()) return syntax("EOF while parsing an object", r_.offset());
    // An empty object is accepted only here; inside the loop a closing brace in place of a key
    // follows a comma and is an error.
    if (r_.peek() == '}') {
      r_.advance();
      return {};
    }
    for (;;) {
      if (r_.at_end()) return syntax("EOF while parsing an object", r_.offset());
      if (r_.peek() != '"') return syntax("key must be a string", r_.offset() + 1);
      auto key = r_.value(1);
      if (!key) return unexpected(std::move(key.error()));
      const bool is_id = key->str() == "id";
      if (is_id && id_) return syntax("duplicate field `id`", key->end_offset());
      r_.skip_space();
      if (r_.at_end()) return syntax("EOF while parsing an object", r_.offset());
      if (r_.peek() != ':') return syntax("expected `:`", r_.offset() + 1);
      r_.advance();
      if (is_id) {
        if (auto st = read_id(); !st) return st;
      } else {
        auto value = r_.value(1);
        if (!value) return unexpected(std::move(value.error()));
        kept_.emplace_back(*key, *value);
      }
      r_.skip_space();
      if (r_.at_end()) return syntax("EOF while parsing an object", r_.offset());
      const char c = r_.peek();
      r_.advance();
      if (c == '}') return {};
      // The character has already been stepped over, so the offset needs no + 1, unlike the checks
      // that only peek.
      if (c != ',') return syntax("expected `,` or `}`", r_.offset());
      r_.skip_space();
      // At the end of input this falls through, and the top of the loop reports the EOF.
      if (!r_.at_end() && r_.peek() == '}') return syntax("trailing comma", r_.offset() + 1);
    }
  }

  Walk read_id() {
    r_.skip_space();
    // The end of input is let through, leaving that error to the value reader below.
    if (!r_.at_end() && r_.peek() != '"') {
      return invalid_type_here("a string");
    }
    auto value = r_.value(1);
    if (!value) return unexpected(std::move(value.error()));
    id_ = std::string(value->str());
    return {};
  }

  std::unexpected<ReplyError> syntax(std::string message, std::uint32_t offset) const {
    return fail(std::move(message), offset);
  }
  static std::unexpected<ReplyError> unexpected(json::SyntaxError e) {
    return std::unexpected(ReplyError{e.text()});
  }

  json::StreamReader r_;
  std::optional<std::string> id_;
  std::vector<std::pair<json::Value, json::Value>> kept_;
};

}  // namespace

// The text is borrowed, not copied, so it must stay unchanged until this returns. Use body_out
// only when the envelope comes back with ok set.
std::expected<Envelope, ReplyError> read_envelope(std::string_view text, BodyReader read_body,
                                                  void* body_out) {
  EnvelopeReader reader(text);
  return reader.run(read_body, body_out);
}

}  // namespace tovrik_proto::ipc
