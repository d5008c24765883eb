/*
 * Hashes and compares string and integer keys for hash tables, using libsodium's crypto_shorthash
 * with a random key held for the whole process. With WENVARA_TEST_HOOKS defined, an observer is
 * told of string hashes and of comparisons; otherwise those notes do nothing.
 */
#include "tovrik_proto/seeded_hash.hpp"

#include <sodium.h>

#include <array>
#include <atomic>
#include <cstring>

namespace tovrik_proto {
namespace {

using Key = std::array<unsigned char, crypto_shorthash_KEYBYTES>;

// Drawn on first use; libsodium's generator works whether or not its
// initialisation succeeded.
const Key& process_key() {
  // A function-local static is initialised once even when threads race for it. Hashes therefore
  // agree within a process but differ between runs, so they must not be stored or sent elsewhere.
  static const Key key = [] {
    [[maybe_unused]] const int ready = sodium_init();
    Key k;
    randombytes_buf(k.data(), k.size());
    return k;
  }();
  return key;
}

std::size_t siphash(const void* bytes, std::size_t size) {
  std::array<unsigned char, crypto_shorthash_BYTES> out;
  crypto_shorthash(out.data(), static_cast<const unsigned char*>(bytes), size,
                   process_key().data());
  std::uint64_t h;
  static_assert(sizeof h == sizeof out);
  std::memcpy(&h, out.data(), sizeof h);
  return static_cast<std::size_t>(h);
}

#ifdef WENVARA_TEST_HOOKS
std::atomic<const seeded_hash_hook::Observer*> observer{nullptr};

void note_hashed(std::string_view key) {
  if (const auto* o = observer.load(std::memory_order_relaxed)) o->hashed(key);
}
void note_compared() {
  if (const auto* o = observer.load(std::memory_order_relaxed)) o->compared();
}
#else
void note_hashed(std::string_view) {}
void note_compared() {}
#endif

}  // namespace

std::size_t SeededHash::operator()(std::string_view key) const {
  note_hashed(key);
  return siphash(key.data(), key.size());
}

std::size_t SeededHash::operator()(std::uint64_t key) const {
  // The integer is hashed as its bytes in memory, and unlike string keys it is not reported to the
  // observer.
  return siphash(&key, sizeof key);
}

bool SeededEqual::operator()(std::string_view a, std::string_view b) const noexcept {
  note_compared();
  return a == b;
}

bool SeededEqual::operator()(std::uint64_t a, std::uint64_t b) const noexcept {
  note_compared();
  return a == b;
}

#ifdef WENVARA_TEST_HOOKS
void seeded_hash_hook::set_observer(const Observer* o) noexcept {
  // The observer is kept by address, so it must stay alive until another one or null is set.
  observer.store(o);
}
#endif

}  // namespace tovrik_proto
