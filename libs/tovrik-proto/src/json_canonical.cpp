/*
 * Rewrites a parsed document in place so that object members stand in ascending key order, with
 * one member per key. Keys and values alternate in the node array from the object's offset.
 */
#include <algorithm>
#include <numeric>

#include "tovrik_proto/json/reader.hpp"

namespace tovrik_proto::json {

void canonicalize(Document& doc) {
  std::vector<Node> pairs;
  std::vector<std::uint32_t> order;
  for (Node& n : doc.nodes_) {
    if (n.type != Type::Object || n.payload.span.length == 0) continue;
    const std::uint32_t first = n.payload.span.offset;
    const std::uint32_t count = n.payload.span.length;
    order.resize(count);
    std::iota(order.begin(), order.end(), 0u);
    auto key = [&](std::uint32_t i) { return doc.string_of(doc.nodes_[first + 2 * i]); };
    // Stable, so among equal keys the last one in the document stays last.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return key(a) < key(b); });
    pairs.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
      const bool superseded = i + 1 < count && key(order[i]) == key(order[i + 1]);
      if (superseded) continue;
      // For keys b, a, b the sorted order is 1, 0, 2; entry 0 is dropped, leaving a and the later
      // b.
      pairs.push_back(doc.nodes_[first + 2 * order[i]]);
      pairs.push_back(doc.nodes_[first + 2 * order[i] + 1]);
    }
    // Gathered in pairs first, since moving nodes directly would overwrite some not yet read.
    // Dropped members leave unused nodes behind, so other offsets stay valid.
    std::copy(pairs.begin(), pairs.end(), doc.nodes_.begin() + first);
    n.payload.span.length = static_cast<std::uint32_t>(pairs.size() / 2);
  }
}

}  // namespace tovrik_proto::json
