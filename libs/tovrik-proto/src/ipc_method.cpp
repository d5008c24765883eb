/*
 * Writes a method as JSON by handing it to the codec.
 */
#include "tovrik_proto/ipc/method.hpp"

#include "tovrik_proto/codec/codec.hpp"

namespace tovrik_proto::ipc {

void write_method(json::Writer& w, const Method& m) {
  codec::write(w, m);
}

}  // namespace tovrik_proto::ipc
