#pragma once

// Exports whose ids or names were crafted to share one value of the standard
// library's string hash, each beside its twin with ordinary keys of the same
// shape. Shared by the tests and bench/crafted_keys_bench.cpp.
//
// libstdc++ hashes a string on 64-bit targets with a variant of MurmurHash2
// 64A seeded with 0xc70f6907: the state starts as seed ^ length * m, takes
// each 8-byte block b as state = (state ^ mix(b)) * m with mix(b) =
// shift_mix(b * m) * m, and is finished by a bijection. Every step can be run
// backwards, so the block that takes one state to a wanted one can be solved
// for; it is kept when its bytes are in the key's alphabet.

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "hostile_exports.hpp"
#include "tovrik_import/format.hpp"

namespace tovrik_import::crafted {

namespace murmur {

inline constexpr std::uint64_t kMul = 0xc6a4a7935bd1e995ULL;
inline constexpr std::uint64_t kSeed = 0xc70f6907ULL;

// The inverse of an odd number modulo 2^64 (Newton's iteration: each step
// doubles the bits that are right).
constexpr std::uint64_t inverse(std::uint64_t odd) {
  std::uint64_t x = odd;
  for (int i = 0; i < 6; ++i)
    x *= 2 - odd * x;
  return x;
}
inline constexpr std::uint64_t kInverse = inverse(kMul);
static_assert(kMul * kInverse == 1);

// Its own inverse: the shifted part is below the bits it is taken from.
constexpr std::uint64_t shift_mix(std::uint64_t v) {
  return v ^ (v >> 47);
}
constexpr std::uint64_t mix(std::uint64_t block) {
  return shift_mix(block * kMul) * kMul;
}
constexpr std::uint64_t unmix(std::uint64_t mixed) {
  return shift_mix(mixed * kInverse) * kInverse;
}
constexpr std::uint64_t step(std::uint64_t state, std::uint64_t block) {
  return (state ^ mix(block)) * kMul;
}
// The block that takes `from` to `to`.
constexpr std::uint64_t solve(std::uint64_t from, std::uint64_t to) {
  return unmix((to * kInverse) ^ from);
}
constexpr std::uint64_t start(std::size_t length) {
  return kSeed ^ (static_cast<std::uint64_t>(length) * kMul);
}

}  // namespace murmur

// The alphabets of the two kinds of key: names are UPPER_SNAKE (a title of
// letters and digits is its own name), ids are printable tokens.
struct KeyShape {
  std::string_view first;  // the bytes of each segment's chosen block
  std::string_view rest;   // the bytes a solved block may hold
  std::size_t segments;    // 16 bytes each
};
inline constexpr KeyShape kNameShape{"ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                                     "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 4};
inline constexpr KeyShape kIdShape{
    "abcdefghijklmnopqrstuvwxyz0123456789",
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_", 2};

namespace detail {

// The blocks of eight bytes of `alphabet`, one after another (an odometer
// over the alphabet, its first byte turning fastest).
class Blocks {
 public:
  explicit Blocks(std::string_view alphabet) : alphabet_(alphabet) {
    for (int i = 0; i < 8; ++i)
      set(i);
  }
  [[nodiscard]] std::uint64_t block() const { return block_; }
  void next() {
    for (int i = 0; i < 8; ++i) {
      digits_[i] = digits_[i] + 1 == alphabet_.size() ? 0 : digits_[i] + 1;
      set(i);
      if (digits_[i] != 0) return;
    }
  }

 private:
  void set(int i) {
    const auto byte = static_cast<unsigned char>(alphabet_[digits_[i]]);
    block_ = (block_ & ~(std::uint64_t{0xFF} << (8 * i))) | (std::uint64_t{byte} << (8 * i));
  }
  std::string_view alphabet_;
  std::array<std::size_t, 8> digits_{};
  std::uint64_t block_ = 0;
};

inline std::string bytes_of(std::uint64_t block) {
  std::string out(8, '\0');
  std::memcpy(out.data(), &block, 8);  // little-endian, as the hash loads it
  return out;
}

}  // namespace detail

// `count` distinct keys of `shape` that share one std::hash<std::string_view>.
// Each 16-byte segment is a chosen block and a block solved so that the state
// after the segment is one fixed value, whichever variant of the segment is
// taken: v variants of each of s segments give v^s keys for v * s solved blocks.
inline std::vector<std::string> colliding_keys(std::size_t count, const KeyShape& shape) {
  std::size_t variants = 1;
  for (std::size_t made = 1; made < count;) {
    ++variants;
    made = 1;
    for (std::size_t s = 0; s < shape.segments && made < count; ++s)
      made *= variants;
  }
  std::array<bool, 256> allowed{};
  for (const char c : shape.rest)
    allowed[static_cast<unsigned char>(c)] = true;
  const auto in_alphabet = [&](std::uint64_t block) {
    for (int i = 0; i < 8; ++i) {
      if (!allowed[(block >> (8 * i)) & 0xFF]) return false;
    }
    return true;
  };

  std::vector<std::vector<std::string>> segments(shape.segments);
  std::uint64_t state = murmur::start(16 * shape.segments);
  detail::Blocks blocks(shape.first);
  for (std::size_t s = 0; s < shape.segments; ++s) {
    const std::uint64_t target = murmur::kMul * (0x9e3779b97f4a7c15ULL + s);
    while (segments[s].size() < variants) {
      // Four at a time: the chains of multiplications overlap.
      std::array<std::uint64_t, 4> chosen;
      std::array<std::uint64_t, 4> solved;
      for (std::size_t i = 0; i < 4; ++i, blocks.next())
        chosen[i] = blocks.block();
      for (std::size_t i = 0; i < 4; ++i)
        solved[i] = murmur::solve(murmur::step(state, chosen[i]), target);
      for (std::size_t i = 0; i < 4 && segments[s].size() < variants; ++i) {
        if (in_alphabet(solved[i]))
          segments[s].push_back(detail::bytes_of(chosen[i]) + detail::bytes_of(solved[i]));
      }
    }
    state = target;
  }

  std::vector<std::string> keys;
  keys.reserve(count);
  for (std::size_t k = 0; k < count; ++k) {
    std::string key;
    for (std::size_t s = 0, n = k; s < shape.segments; ++s, n /= variants)
      key += segments[s][n % variants];
    keys.push_back(std::move(key));
  }
  return keys;
}

// `count` distinct keys of the same shape and length whose hashes are spread.
inline std::vector<std::string> ordinary_keys(std::size_t count, const KeyShape& shape) {
  std::vector<std::string> keys;
  keys.reserve(count);
  std::uint64_t x = 0x2545f4914f6cdd1dULL;
  for (std::size_t k = 0; k < count; ++k) {
    std::string key;
    for (std::size_t i = 0; i < 16 * shape.segments; ++i) {
      x = x * 6364136223846793005ULL + 1442695040888963407ULL;
      const std::string_view alphabet = i == 0 ? shape.first : shape.rest;
      key.push_back(alphabet[(x >> 33) % alphabet.size()]);
    }
    keys.push_back(std::move(key));
  }
  return keys;
}

// A place in an export where a key is stored, and the file that holds the
// given keys there, one entry for each.
struct Place {
  std::string name;
  Format format;
  KeyShape shape;
  std::function<std::string(const std::vector<std::string>&)> file;
  bool tabled;  // the reader keeps these keys in a table
};

namespace detail {

inline std::string bitwarden(const std::vector<std::string>& keys, const std::string& lists,
                             const std::function<std::string(std::size_t)>& item) {
  return R"({"encrypted":false,)" + lists + R"("items":[)" +
         hostile::numbered("", keys.size(), item, ",", "") + "]}";
}

inline std::string bitwarden_list(const std::vector<std::string>& keys, const char* list) {
  return "\"" + std::string(list) + "\":[" +
         hostile::numbered(
             "", keys.size(),
             [&](std::size_t i) {
               return R"({"id":")" + keys[i] + R"(","name":"Group )" + std::to_string(i) + "\"}";
             },
             ",", "") +
         "],";
}

inline std::string bitwarden_login(std::string_view name, std::string_view extra) {
  return R"({"type":1,"name":")" + std::string(name) + "\"," + std::string(extra) +
         R"("login":{"username":"u","password":"p"}})";
}

inline std::string onepux_login(std::string_view title) {
  return R"({"categoryUuid":"001","overview":{"title":")" + std::string(title) +
         R"("},"details":{"password":"p"}})";
}

inline std::string onepux(const std::string& accounts) {
  return hostile::zip_archive("export.data", R"({"accounts":[)" + accounts + "]}");
}

inline std::string onepux_vault(std::string_view uuid, std::size_t i, const std::string& items) {
  return R"({"attrs":{"uuid":")" + std::string(uuid) + R"(","name":"Vault )" + std::to_string(i) +
         R"("},"items":[)" + items + "]}";
}

}  // namespace detail

inline std::vector<Place> places() {
  using detail::bitwarden;
  using detail::bitwarden_list;
  using detail::bitwarden_login;
  using detail::onepux;
  using detail::onepux_login;
  using detail::onepux_vault;
  const auto numbered_title = [](std::size_t i) { return "Service " + std::to_string(i); };
  return {
      {"bitwarden_folder_ids", Format::BitwardenJson, kIdShape,
       [=](const std::vector<std::string>& keys) {
         return bitwarden(keys, bitwarden_list(keys, "folders"), [&](std::size_t i) {
           return bitwarden_login(numbered_title(i), R"("folderId":")" + keys[i] + "\",");
         });
       },
       true},
      {"bitwarden_collection_ids", Format::BitwardenJson, kIdShape,
       [=](const std::vector<std::string>& keys) {
         return bitwarden(keys, bitwarden_list(keys, "collections"), [&](std::size_t i) {
           return bitwarden_login(numbered_title(i), R"("collectionIds":[")" + keys[i] + "\"],");
         });
       },
       false},
      {"bitwarden_names", Format::BitwardenJson, kNameShape,
       [](const std::vector<std::string>& keys) {
         return bitwarden(keys, "", [&](std::size_t i) { return bitwarden_login(keys[i], ""); });
       },
       true},
      {"1pux_vault_ids", Format::OnePux, kIdShape,
       [=](const std::vector<std::string>& keys) {
         return onepux(R"({"vaults":[)" +
                       hostile::numbered(
                           "", keys.size(),
                           [&](std::size_t i) {
                             return onepux_vault(keys[i], i, onepux_login(numbered_title(i)));
                           },
                           ",", "") +
                       "]}");
       },
       false},
      {"1pux_account_ids", Format::OnePux, kIdShape,
       [=](const std::vector<std::string>& keys) {
         return onepux(hostile::numbered(
             "", keys.size(),
             [&](std::size_t i) {
               return R"({"attrs":{"uuid":")" + keys[i] +
                      R"(","accountName":"Account"},"vaults":[)" +
                      onepux_vault("v", i, onepux_login(numbered_title(i))) + "]}";
             },
             ",", ""));
       },
       false},
      {"1pux_names", Format::OnePux, kNameShape,
       [](const std::vector<std::string>& keys) {
         return onepux(
             R"({"vaults":[)" +
             onepux_vault("v", 0,
                          hostile::numbered(
                              "", keys.size(), [&](std::size_t i) { return onepux_login(keys[i]); },
                              ",", "")) +
             "]}");
       },
       true},
      {"csv_folders", Format::BitwardenCsv, kIdShape,
       [=](const std::vector<std::string>& keys) {
         return hostile::numbered(
             "folder,favorite,type,name,notes,fields,login_uri,login_username,login_password\n",
             keys.size(),
             [&](std::size_t i) { return keys[i] + ",,login," + numbered_title(i) + ",,,,u,p"; },
             "\n", "\n");
       },
       false},
      {"csv_names", Format::ChromeCsv, kNameShape,
       [](const std::vector<std::string>& keys) {
         return hostile::numbered(
             "name,url,username,password,note\n", keys.size(),
             [&](std::size_t i) { return keys[i] + ",,u,p,"; }, "\n", "\n");
       },
       true},
  };
}

}  // namespace tovrik_import::crafted
