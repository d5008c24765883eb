#pragma once

#include <vector>

#include "tovrik_proto/json/document.hpp"
#include "tovrik_proto/secret_string.hpp"

namespace tovrik_proto::json::detail {

// The reader's working storage, kept per thread between parses: a steady
// stream of replies then neither allocates nor hands heap back to the system
// each time. Everything comes back wiped and empty, capacity kept.
SecretString take_arena();
SecretString take_source();
std::vector<Node> take_nodes();
std::vector<Node> take_stack();

// Wipes the buffer at once; keeps it for the thread's next parse when no
// other is kept and it is not too large, else frees it.
void give_back_arena(SecretString&& arena) noexcept;
void give_back_source(SecretString&& source) noexcept;
void give_back_nodes(std::vector<Node>&& nodes) noexcept;
void give_back_stack(std::vector<Node>&& stack) noexcept;

}  // namespace tovrik_proto::json::detail
