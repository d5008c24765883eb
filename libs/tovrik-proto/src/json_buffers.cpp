#include "json_buffers.hpp"

#include <cstring>
#include <utility>

namespace tovrik_proto::json::detail {
namespace {

// Past this a buffer is freed rather than kept: one huge reply must not pin
// its memory for the life of the thread.
constexpr std::size_t kKeepBytes = std::size_t{8} << 20;

void wipe(std::vector<Node>& nodes) noexcept {
  if (!nodes.empty()) explicit_bzero(nodes.data(), nodes.size() * sizeof(Node));
  nodes.clear();
}

struct Kept {
  SecretString arena;
  SecretString source;
  std::vector<Node> nodes;
  std::vector<Node> stack;
};

// Trivially destructible, so it stays readable while the thread's other
// thread-locals are torn down; the holder below frees what is kept.
thread_local Kept* t_kept = nullptr;
thread_local bool t_gone = false;

struct KeptHolder {
  ~KeptHolder() {
    t_gone = true;
    delete std::exchange(t_kept, nullptr);
  }
};

Kept* kept() {
  if (t_gone) return nullptr;
  if (t_kept == nullptr) {
    thread_local KeptHolder holder;
    t_kept = new Kept;
  }
  return t_kept;
}

bool keepable(std::size_t bytes, std::size_t slot_capacity) {
  return bytes > 0 && bytes <= kKeepBytes && slot_capacity == 0;
}

std::vector<Node> take(std::vector<Node> Kept::*slot) {
  Kept* k = kept();
  if (k == nullptr) return {};
  return std::exchange(k->*slot, {});
}

void give_back(std::vector<Node> Kept::*slot, std::vector<Node>&& nodes) noexcept {
  wipe(nodes);
  Kept* k = kept();
  if (k == nullptr || !keepable(nodes.capacity() * sizeof(Node), (k->*slot).capacity())) {
    std::vector<Node>().swap(nodes);
    return;
  }
  k->*slot = std::move(nodes);
}

SecretString take(SecretString Kept::*slot) {
  Kept* k = kept();
  if (k == nullptr) return {};
  return std::exchange(k->*slot, {});
}

void give_back(SecretString Kept::*slot, SecretString&& bytes) noexcept {
  bytes.clear();
  Kept* k = kept();
  if (k == nullptr || !keepable(bytes.capacity(), (k->*slot).capacity())) {
    bytes = SecretString{};  // the allocator wipes the old storage as it frees it
    return;
  }
  k->*slot = std::move(bytes);
}

}  // namespace

SecretString take_arena() {
  return take(&Kept::arena);
}

SecretString take_source() {
  return take(&Kept::source);
}

std::vector<Node> take_nodes() {
  return take(&Kept::nodes);
}

std::vector<Node> take_stack() {
  return take(&Kept::stack);
}

void give_back_arena(SecretString&& arena) noexcept {
  give_back(&Kept::arena, std::move(arena));
}

void give_back_source(SecretString&& source) noexcept {
  give_back(&Kept::source, std::move(source));
}

void give_back_nodes(std::vector<Node>&& nodes) noexcept {
  give_back(&Kept::nodes, std::move(nodes));
}

void give_back_stack(std::vector<Node>&& stack) noexcept {
  give_back(&Kept::stack, std::move(stack));
}

}  // namespace tovrik_proto::json::detail
