#pragma once

// Export files shaped to make a reader build far more than their bytes (dense
// JSON values, one item with millions of fields, millions of tiny entries,
// a CSV line of commas), and the peak memory of reading a file in a child
// process. Shared by the tests and bench/import_bench.cpp.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovrik_import::hostile {

// A zip archive with one deflated member, declaring its size as `declared`
// when given.
inline std::string zip_archive(const std::string& name, const std::string& content,
                               std::optional<std::uint32_t> declared = std::nullopt) {
  std::string packed(compressBound(static_cast<uLong>(content.size())) + 64, '\0');
  z_stream z{};
  deflateInit2(&z, 6, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
  z.avail_in = static_cast<uInt>(content.size());
  z.next_out = reinterpret_cast<Bytef*>(packed.data());
  z.avail_out = static_cast<uInt>(packed.size());
  deflate(&z, Z_FINISH);
  packed.resize(z.total_out);
  deflateEnd(&z);
  const auto crc = static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size())));

  std::string out;
  auto u16 = [&](std::uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
  };
  auto u32 = [&](std::uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  const auto csize = static_cast<std::uint32_t>(packed.size());
  const auto usize = declared.value_or(static_cast<std::uint32_t>(content.size()));
  const auto name_len = static_cast<std::uint32_t>(name.size());
  u32(0x04034B50);
  for (std::uint32_t v : {20u, 0u, 8u, 0u, 0u})
    u16(v);
  u32(crc);
  u32(csize);
  u32(usize);
  u16(name_len);
  u16(0);
  out += name;
  out += packed;
  const auto directory = static_cast<std::uint32_t>(out.size());
  u32(0x02014B50);
  for (std::uint32_t v : {20u, 20u, 0u, 8u, 0u, 0u})
    u16(v);
  u32(crc);
  u32(csize);
  u32(usize);
  for (std::uint32_t v : {name_len, 0u, 0u, 0u, 0u})
    u16(v);
  u32(0);
  u32(0);
  out += name;
  const auto directory_size = static_cast<std::uint32_t>(out.size()) - directory;
  u32(0x06054B50);
  for (std::uint32_t v : {0u, 0u, 1u, 1u})
    u16(v);
  u32(directory_size);
  u32(directory);
  u16(0);
  return out;
}

// `prefix`, then `unit` joined by `separator` until about `bytes`, then
// `suffix`; `count`, when given, learns how many units there are.
inline std::string repeated(const std::string& prefix, const std::string& unit,
                            const std::string& separator, const std::string& suffix,
                            std::size_t bytes, std::size_t* count = nullptr) {
  std::string out;
  out.reserve(bytes + prefix.size() + suffix.size() + unit.size());
  out += prefix;
  out += unit;
  std::size_t n = 1;
  while (out.size() + separator.size() + unit.size() + suffix.size() <= bytes) {
    out += separator;
    out += unit;
    ++n;
  }
  out += suffix;
  if (count != nullptr) *count = n;
  return out;
}

// `n` units made by `unit(i)`, joined by `separator`, between `prefix` and `suffix`.
inline std::string numbered(const std::string& prefix, std::size_t n,
                            const std::function<std::string(std::size_t)>& unit,
                            const std::string& separator, const std::string& suffix) {
  std::string out = prefix;
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0) out += separator;
    out += unit(i);
  }
  return out + suffix;
}

inline std::string onepux_export(const std::string& items) {
  return R"({"accounts":[{"vaults":[{"attrs":{"name":"V"},"items":[)" + items + "]}]}]}";
}

// A shape's file: its bytes, the bytes of its 1PUX member (0 for other
// formats), the entries it holds, counted up to the most a file may hold, and
// the fields and URLs its drafts keep (at most that many are allowed for).
struct Made {
  std::string bytes;
  std::size_t member = 0;
  std::size_t entries = 0;
  std::size_t fields = 0;
};

// What reading a shape's file must give; whatever it gives, within the bound.
enum class Outcome { Read, TooLarge, Malformed };

struct Shape {
  std::string name;
  std::string file_name;
  Outcome outcome = Outcome::TooLarge;
  std::function<Made()> make;
  // What the whole preview gives, where its reply refuses a file the readers read.
  std::optional<Outcome> previewed;
};

// Entries a file is allowed for: past 50,000 it is refused, whatever it holds.
inline std::size_t counted(std::size_t entries) {
  return std::min<std::size_t>(entries, 50'000);
}

// About `bytes` of Bitwarden JSON: a member no reader uses, `[[0,0,...],...]`,
// whose values take about all the room the parsed text may take beside the
// text, then 50,000 logins, each with eight URLs whose every slash is escaped
// (so each is decoded apart from the text).
inline std::string escaped_urls_json(std::size_t bytes) {
  constexpr std::size_t kItems = 50'000;
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  // Each zero takes a 16-byte value for two bytes of text, each login about
  // 600 bytes of values; the values may take twice the text and 16 MiB.
  const std::size_t zeros = (2 * bytes - 13 * kMiB) / 8 - kMiB;
  const std::size_t url_bytes = ((bytes - zeros) / kItems - 60) / 8 - 10;
  auto url = [&](std::size_t item, std::size_t n) {
    std::string u = "https:\\/\\/h" + std::to_string(n) + ".example";
    while (u.size() + 8 < url_bytes)
      u += "\\/a";
    return u + std::to_string(item);
  };
  const std::string row = repeated("[", "0", ",", "]", 4096);
  return repeated(R"({"unused":[)", row, ",", "],", zeros) +
         numbered(R"("items":[)", kItems,
                  [&](std::size_t i) {
                    return R"({"type":1,"name":"t","login":{"password":"p","uris":[)" +
                           numbered(
                               "", 8,
                               [&](std::size_t n) { return R"({"uri":")" + url(i, n) + R"("})"; },
                               ",", "") +
                           "]}}";
                  },
                  ",", "]}");
}

// 50,000 login items of a 1PUX export, each with 31 login fields padded with
// blanks to about `field_bytes`, so that the values are few for the bytes.
inline std::string padded_login_fields(std::size_t items, std::size_t field_bytes) {
  return onepux_export(numbered(
      "", items,
      [&](std::size_t i) {
        return R"({"categoryUuid":"001","overview":{"title":"t)" + std::to_string(i) +
               R"("},"details":{"password":"p","loginFields":[)" +
               numbered(
                   "", 31,
                   [&](std::size_t n) {
                     std::string f = R"({"name":"k)" + std::to_string(n) + R"(","value":"v"})";
                     return f +
                            std::string(field_bytes > f.size() ? field_bytes - f.size() : 0, ' ');
                   },
                   ",", "") +
               "]}}";
      },
      ",", ""));
}

// `n` rows of a Bitwarden CSV export, each with 31 lines in its fields cell.
inline std::string bitwarden_csv_fields(std::size_t n) {
  return numbered(
      "folder,favorite,type,name,notes,fields,login_uri,login_username,login_password\n", n,
      [](std::size_t i) {
        return ",,login,t" + std::to_string(i) + ",,\"" +
               numbered(
                   "", 31, [](std::size_t f) { return "k" + std::to_string(f) + ":v"; }, "\n", "") +
               "\",,,p";
      },
      "\n", "\n");
}

// `n` logins as a password manager writes them: indented, each with a user
// name, a password, a URL, a note, a custom field and a folder.
inline std::string exported_logins(std::size_t n) {
  return numbered(
      "{\n  \"encrypted\": false,\n  \"folders\": [\n    {\n      \"id\": \"f1\",\n"
      "      \"name\": \"Work\"\n    }\n  ],\n  \"items\": [\n",
      n,
      [](std::size_t i) {
        const std::string k = std::to_string(i);
        return "    {\n      \"id\": \"0f6b3c1e-" + k +
               "\",\n      \"folderId\": \"f1\",\n"
               "      \"type\": 1,\n      \"reprompt\": 0,\n      \"name\": \"Service " +
               k + "\",\n      \"notes\": \"Recovery phrase kept offline, ask ops " + k +
               "\",\n      \"favorite\": false,\n      \"fields\": [\n        {\n"
               "          \"name\": \"Account id\",\n          \"value\": \"acct-" +
               k +
               "\",\n          \"type\": 0,\n          \"linkedId\": null\n        }\n      ],\n"
               "      \"login\": {\n        \"uris\": [\n          {\n            \"match\": "
               "null,\n"
               "            \"uri\": \"https://service" +
               k +
               ".example.com/login\"\n          }\n"
               "        ],\n        \"username\": \"user" +
               k +
               "@example.com\",\n"
               "        \"password\": \"pw-" +
               k +
               "-Zq8!x\",\n        \"totp\": null\n      },\n"
               "      \"collectionIds\": [],\n      \"revisionDate\": "
               "\"2024-01-01T00:00:00.000Z\"\n    }";
      },
      ",\n", "\n  ]\n}\n");
}

// An archive whose member declares the largest size a member may have but
// inflates to 131 KiB of random bytes: it fails its check, having cost only
// what it really made.
inline std::string lying_archive() {
  std::string noise(131 * 1024, '\0');
  std::uint64_t state = 0x2545F4914F6CDD1DULL;
  for (char& c : noise) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    c = static_cast<char>(state >> 56);
  }
  return zip_archive("export.data", noise, 134'217'728);
}

// Every shape at about `bytes` of JSON or CSV text. Texts are padded where
// that keeps a shape past the parse, so that the counts are what refuse it.
inline std::vector<Shape> shapes(std::size_t bytes) {
  const std::string pad(64, 'x');
  // `fields`: the fields and URLs the drafts keep.
  auto onepux = [](std::string member, std::size_t entries, std::size_t fields = 0) {
    const std::size_t n = member.size();
    return Made{zip_archive("export.data", member), n, counted(entries), fields};
  };
  auto plain = [](std::string text, std::size_t entries, std::size_t fields = 0) {
    return Made{std::move(text), 0, counted(entries), fields};
  };
  const std::string small_item =
      R"({"overview":{"title":")" + pad + R"("},"details":{"password":"p"}})";
  // Just under the entry count, each entry padded to fill the bytes.
  const std::string fill(bytes / 45'000, 'n');
  std::size_t n = 0;
  return {
      {"1PUX export.data [0,0,...]", "dense.1pux", Outcome::TooLarge,
       [=] { return onepux(repeated("[", "0", ",", "]", bytes), 0); }},
      {"1PUX one item, many section fields", "fields.1pux", Outcome::TooLarge,
       [=] {
         return onepux(
             onepux_export(
                 R"({"categoryUuid":"005","overview":{"title":"t"},"details":{"sections":[{"fields":[)" +
                 repeated("", R"({"id":"a","value":{"string":")" + pad + R"("}})", ",", "",
                          bytes - 200) +
                 "]}]}}"),
             1);
       }},
      {"1PUX one item, many bare section fields", "bare_fields.1pux", Outcome::TooLarge,
       [=] {
         return onepux(
             onepux_export(
                 R"({"categoryUuid":"005","overview":{"title":"t"},"details":{"sections":[{"fields":[)" +
                 repeated("", R"({"id":"a","value":{"string":"x"}})", ",", "", bytes - 200) +
                 "]}]}}"),
             1);
       }},
      {"1PUX one item, many sections", "sections.1pux", Outcome::TooLarge,
       [=] {
         return onepux(
             onepux_export(
                 R"({"categoryUuid":"005","overview":{"title":"t"},"details":{"sections":[)" +
                 repeated("", R"({"title":")" + pad + R"("})", ",", "", bytes - 200) + "]}}"),
             1);
       }},
      {"1PUX many small items", "items.1pux", Outcome::TooLarge,
       [=]() mutable {
         std::string text = onepux_export(repeated("", small_item, ",", "", bytes - 80, &n));
         return onepux(std::move(text), n);
       }},
      {"1PUX many bare items", "bare_items.1pux", Outcome::TooLarge,
       [=]() mutable {
         std::string text =
             onepux_export(repeated("", R"({"overview":{"title":"t"},"details":{"password":"p"}})",
                                    ",", "", bytes - 80, &n));
         return onepux(std::move(text), n);
       }},
      {"1PUX many empty items", "empty.1pux", Outcome::TooLarge,
       [=]() mutable {
         std::string text = onepux_export(repeated("", "{}", ",", "", bytes - 80, &n));
         return onepux(std::move(text), n);
       }},
      {"1PUX 45,000 items", "fit.1pux", Outcome::Read,
       [=]() mutable {
         std::string text = onepux_export(repeated(
             "", R"({"overview":{"title":"t"},"details":{"notesPlain":")" + fill + R"("}})", ",",
             "", bytes - 80, &n));
         return onepux(std::move(text), n);
       }},
      {"1PUX 50,000 items x 31 padded login fields", "login_fields.1pux", Outcome::Read,
       [=] {
         // 71.6 MiB of member at 128 MiB.
         const std::size_t field = std::max<std::size_t>(48, bytes * 9 / 16 / (50'000 * 31));
         return onepux(padded_login_fields(50'000, field), 50'000, 50'000 * 31);
       }},
      {"Bitwarden {\"items\":[0,0,...]}", "dense.json", Outcome::TooLarge,
       [=] { return plain(repeated(R"({"items":[)", "0", ",", "]}", bytes), 0); }},
      {"Bitwarden many small items", "items.json", Outcome::TooLarge,
       [=]() mutable {
         std::string text =
             repeated(R"({"items":[)", R"({"notes":")" + pad + R"("})", ",", "]}", bytes, &n);
         return plain(std::move(text), n);
       }},
      {"Bitwarden one item, many custom fields", "fields.json", Outcome::TooLarge,
       [=] {
         return plain(repeated(R"({"items":[{"notes":"n","fields":[)",
                               R"({"name":"a","value":")" + pad + R"("})", ",", "]}]}", bytes),
                      1);
       }},
      {"Bitwarden 45,000 items", "fit.json", Outcome::Read,
       [=]() mutable {
         std::string text = repeated(R"({"items":[)", R"({"name":"t","notes":")" + fill + R"("})",
                                     ",", "]}", bytes, &n);
         return plain(std::move(text), n);
       }},
      {"Bitwarden 45,000 logins as exported", "logins.json", Outcome::Read,
       [=] { return plain(exported_logins(45'000), 45'000); }},
      // The zeros take the room the parse has, and the URLs are allowed for only
      // as the drafts keep them, after the parse.
      {"Bitwarden zeros, then 50,000 x 8 escaped URLs", "escaped_urls.json", Outcome::TooLarge,
       [=] {
         // 254 MiB beside the other JSON shapes' 64 MiB, the most a file may be.
         // Each would keep its 8 URLs and a field for each.
         return plain(escaped_urls_json(std::min(bytes * 4, std::size_t{254} << 20)), 50'000,
                      50'000 * 16);
       }},
      {"CSV one line of commas", "commas.csv", Outcome::TooLarge,
       [=] { return plain(repeated("name,password\n", "", ",", "\n", bytes), 1); }},
      {"CSV many small rows", "rows.csv", Outcome::TooLarge,
       [=]() mutable {
         std::string text = repeated("name,password\n", "a,b", "\n", "\n", bytes, &n);
         return plain(std::move(text), n);
       }},
      {"CSV one row, many fields lines", "lines.csv", Outcome::TooLarge,
       [=] {
         return plain(repeated("name,password,fields\nt,p,\"", "k:v", "\n", "\"\n", bytes), 1);
       }},
      {"CSV 45,000 rows", "fit.csv", Outcome::Read,
       [=]() mutable {
         std::string text = repeated("name,password\n", "t," + fill, "\n", "\n", bytes, &n);
         return plain(std::move(text), n);
       }},
      {"browser CSV, 50,000 minimal rows", "minimal.csv", Outcome::Read,
       [=] {
         return plain(numbered(
                          "name,password\n", 50'000,
                          [](std::size_t i) {
                            return "item" + std::to_string(i) + ",pw-" + std::to_string(i);
                          },
                          "\n", "\n"),
                      50'000);
       }},
      {"1Password CSV, 50,000 rows x 8 URL lines", "urls.csv", Outcome::Read,
       [=] {
         return plain(numbered(
                          "title,website,username,password\n", 50'000,
                          [](std::size_t i) {
                            return "t" + std::to_string(i) + ",\"" +
                                   numbered(
                                       "", 8,
                                       [](std::size_t u) { return "u" + std::to_string(u) + ".x"; },
                                       "\n", "") +
                                   "\",u,p";
                          },
                          "\n", "\n"),
                      // The user name, 8 URLs and a field for each.
                      50'000, 50'000 * 17);
       }},
      {"Bitwarden JSON, 50,000 logins x 60 one-letter fields, 12 one-letter URLs",
       "tiny_fields.json", Outcome::Read,
       [=] {
         // Each field and URL its own letter, so that none is a repeat.
         static constexpr std::string_view kLetters =
             "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
         const std::string fields = numbered(
             "", 60,
             [](std::size_t f) {
               const std::string c(1, kLetters[f]);
               return R"({"name":")" + c + R"(","value":")" + c + R"("})";
             },
             ",", "");
         const std::string uris = numbered(
             "", 12,
             [](std::size_t u) { return R"({"uri":")" + std::string(1, kLetters[u]) + R"("})"; },
             ",", "");
         return plain(numbered(R"({"items":[)", 50'000,
                               [&](std::size_t i) {
                                 return R"({"type":1,"name":"t)" + std::to_string(i) +
                                        R"(","fields":[)" + fields +
                                        R"(],"login":{"password":"p","uris":[)" + uris + "]}}";
                               },
                               ",", "]}"),
                      // As many fields as a draft keeps, and 8 URLs.
                      50'000, 50'000 * 39);
       }},
      {"Bitwarden CSV, 50,000 rows x 31 fields lines", "fields.csv", Outcome::Read,
       [=] { return plain(bitwarden_csv_fields(50'000), 50'000, 50'000 * 31); }},
      {"Bitwarden CSV, 50,001 rows x 31 fields lines", "fields_over.csv", Outcome::TooLarge,
       [=] { return plain(bitwarden_csv_fields(50'001), 50'001, 50'000 * 31); }},
      {"1PUX member declaring 128 MiB, 131 KiB of random bytes", "lying.1pux", Outcome::Malformed,
       [] {
         return Made{lying_archive(), 0, 0};
       }},
  };
}

// What a written shape's file holds beside its bytes.
struct Written {
  std::size_t member = 0;
  std::size_t entries = 0;
  std::size_t fields = 0;
};

// Writes a shape's file in a child process, so that its making does not
// raise the memory a later child starts from.
inline Written write_shape(const Shape& shape, const std::filesystem::path& path) {
  int fds[2];
  if (::pipe(fds) != 0) std::abort();
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    const Made made = shape.make();
    std::ofstream(path, std::ios::binary) << made.bytes;
    const std::uint64_t sizes[3] = {made.member, made.entries, made.fields};
    const bool sent = ::write(fds[1], sizes, sizeof sizes) == sizeof sizes;
    ::_exit(sent ? 0 : 1);
  }
  ::close(fds[1]);
  std::uint64_t sizes[3] = {0, 0, 0};
  if (::read(fds[0], sizes, sizeof sizes) != sizeof sizes) sizes[0] = sizes[1] = sizes[2] = 0;
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return {sizes[0], sizes[1], sizes[2]};
}

struct Run {
  int exit_code = -1;        // what `body` returned, or -1 when the child died
  std::size_t peak_kib = 0;  // the child's peak resident memory
};

// Runs `body` in a child process and reports its exit code and peak memory.
inline Run in_child(const std::function<int()>& body) {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) ::_exit(body());
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  Run run;
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.peak_kib = static_cast<std::size_t>(usage.ru_maxrss);
  return run;
}

// The memory a preview may take: four times what it reads, plus 64 MiB, plus
// 1 KiB for each entry of the file and 256 bytes for each field and URL kept.
inline std::size_t bound_kib(std::size_t bytes_read, std::size_t entries, std::size_t fields) {
  return (4 * bytes_read + (std::size_t{64} << 20) + entries * 1024 + fields * 256) / 1024;
}

// What reading a shape's file in a child took, against what it may take.
struct Measured {
  Run run;
  std::size_t read = 0;  // bytes: the file and its member
  std::size_t entries = 0;
  std::size_t fields = 0;
  std::size_t bound_kib = 0;
};

// Writes the shape's file into `dir` and runs `read_it` on it in a child,
// with the entries the file holds and the fields and URLs its drafts keep.
inline Measured measure_shape(
    const Shape& shape, const std::filesystem::path& dir,
    const std::function<int(const std::filesystem::path&, std::size_t entries, std::size_t fields)>&
        read_it) {
  const std::filesystem::path path = dir / shape.file_name;
  const Written written = write_shape(shape, path);
  Measured m;
  m.read = std::filesystem::file_size(path) + written.member;
  m.entries = written.entries;
  m.fields = written.fields;
  m.bound_kib = bound_kib(m.read, m.entries, m.fields);
  m.run = in_child([&] { return read_it(path, m.entries, m.fields); });
  return m;
}

// A shape's name in a test's name: its file name, dots as underscores.
inline std::string test_name(const Shape& shape) {
  std::string name = shape.file_name;
  for (char& c : name) {
    if (c == '.') c = '_';
  }
  return name;
}

}  // namespace tovrik_import::hostile
