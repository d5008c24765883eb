#pragma once

// Export files shaped to make a reader build far more than their bytes (dense
// JSON values, one item with millions of fields, millions of tiny entries,
// a CSV line of commas), and the peak memory of reading a file in a child
// process. Shared by the tests and bench/import_bench.cpp.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace tovrik_import::hostile {

// A zip archive with one deflated member.
inline std::string zip_archive(const std::string& name, const std::string& content) {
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
  const auto usize = static_cast<std::uint32_t>(content.size());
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

// `prefix`, then `unit` joined by `separator` until about `bytes`, then `suffix`.
inline std::string repeated(const std::string& prefix, const std::string& unit,
                            const std::string& separator, const std::string& suffix,
                            std::size_t bytes) {
  std::string out;
  out.reserve(bytes + prefix.size() + suffix.size() + unit.size());
  out += prefix;
  out += unit;
  while (out.size() + separator.size() + unit.size() + suffix.size() <= bytes) {
    out += separator;
    out += unit;
  }
  out += suffix;
  return out;
}

inline std::string onepux_export(const std::string& items) {
  return R"({"accounts":[{"vaults":[{"attrs":{"name":"V"},"items":[)" + items + "]}]}]}";
}

struct Shape {
  std::string name;
  std::string file_name;
  bool refused = true;  // too large, or read within the bound
  // The file's bytes, and the bytes of its 1PUX member (0 for other formats).
  std::function<std::pair<std::string, std::size_t>()> make;
};

// Every shape at about `bytes` of JSON or CSV text. Texts are padded where
// that keeps a shape past the parse, so that the counts are what refuse it.
inline std::vector<Shape> shapes(std::size_t bytes) {
  const std::string pad(64, 'x');
  auto onepux = [](std::string member) {
    const std::size_t n = member.size();
    return std::pair{zip_archive("export.data", member), n};
  };
  auto plain = [](std::string text) { return std::pair{std::move(text), std::size_t{0}}; };
  const std::string small_item =
      R"({"overview":{"title":")" + pad + R"("},"details":{"password":"p"}})";
  // Just under the entry count, each entry padded to fill the bytes.
  const std::string fill(bytes / 45'000, 'n');
  return {
      {"1PUX export.data [0,0,...]", "dense.1pux", true,
       [=] { return onepux(repeated("[", "0", ",", "]", bytes)); }},
      {"1PUX one item, many section fields", "fields.1pux", true,
       [=] {
         return onepux(onepux_export(
             R"({"categoryUuid":"005","overview":{"title":"t"},"details":{"sections":[{"fields":[)" +
             repeated("", R"({"id":"a","value":{"string":")" + pad + R"("}})", ",", "",
                      bytes - 200) +
             "]}]}}"));
       }},
      {"1PUX one item, many bare section fields", "bare_fields.1pux", true,
       [=] {
         return onepux(onepux_export(
             R"({"categoryUuid":"005","overview":{"title":"t"},"details":{"sections":[{"fields":[)" +
             repeated("", R"({"id":"a","value":{"string":"x"}})", ",", "", bytes - 200) + "]}]}}"));
       }},
      {"1PUX one item, many sections", "sections.1pux", true,
       [=] {
         return onepux(onepux_export(
             R"({"categoryUuid":"005","overview":{"title":"t"},"details":{"sections":[)" +
             repeated("", R"({"title":")" + pad + R"("})", ",", "", bytes - 200) + "]}}"));
       }},
      {"1PUX many small items", "items.1pux", true,
       [=] { return onepux(onepux_export(repeated("", small_item, ",", "", bytes - 80))); }},
      {"1PUX many bare items", "bare_items.1pux", true,
       [=] {
         return onepux(onepux_export(repeated(
             "", R"({"overview":{"title":"t"},"details":{"password":"p"}})", ",", "", bytes - 80)));
       }},
      {"1PUX many empty items", "empty.1pux", true,
       [=] { return onepux(onepux_export(repeated("", "{}", ",", "", bytes - 80))); }},
      {"1PUX 45,000 items", "fit.1pux", false,
       [=] {
         return onepux(onepux_export(repeated(
             "", R"({"overview":{"title":"t"},"details":{"notesPlain":")" + fill + R"("}})", ",",
             "", bytes - 80)));
       }},
      {"Bitwarden {\"items\":[0,0,...]}", "dense.json", true,
       [=] { return plain(repeated(R"({"items":[)", "0", ",", "]}", bytes)); }},
      {"Bitwarden many small items", "items.json", true,
       [=] {
         return plain(repeated(R"({"items":[)", R"({"notes":")" + pad + R"("})", ",", "]}", bytes));
       }},
      {"Bitwarden one item, many custom fields", "fields.json", true,
       [=] {
         return plain(repeated(R"({"items":[{"notes":"n","fields":[)",
                               R"({"name":"a","value":")" + pad + R"("})", ",", "]}]}", bytes));
       }},
      {"Bitwarden 45,000 items", "fit.json", false,
       [=] {
         return plain(repeated(R"({"items":[)", R"({"name":"t","notes":")" + fill + R"("})", ",",
                               "]}", bytes));
       }},
      {"CSV one line of commas", "commas.csv", true,
       [=] { return plain(repeated("name,password\n", "", ",", "\n", bytes)); }},
      {"CSV many small rows", "rows.csv", true,
       [=] { return plain(repeated("name,password\n", "a,b", "\n", "\n", bytes)); }},
      {"CSV one row, many fields lines", "lines.csv", true,
       [=] { return plain(repeated("name,password,fields\nt,p,\"", "k:v", "\n", "\"\n", bytes)); }},
      {"CSV 45,000 rows", "fit.csv", false,
       [=] { return plain(repeated("name,password\n", "t," + fill, "\n", "\n", bytes)); }},
  };
}

// Writes a shape's file in a child process, so that its making does not
// raise the memory a later child starts from. Returns the member's bytes.
inline std::size_t write_shape(const Shape& shape, const std::filesystem::path& path) {
  int fds[2];
  if (::pipe(fds) != 0) std::abort();
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    auto [bytes, member] = shape.make();
    std::ofstream(path, std::ios::binary) << bytes;
    const std::uint64_t m = member;
    const bool sent = ::write(fds[1], &m, sizeof m) == sizeof m;
    ::_exit(sent ? 0 : 1);
  }
  ::close(fds[1]);
  std::uint64_t member = 0;
  if (::read(fds[0], &member, sizeof member) != sizeof member) member = 0;
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return member;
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

// The memory a preview may take: four times what it reads, plus 64 MiB.
inline std::size_t bound_kib(std::size_t bytes_read) {
  return (4 * bytes_read + (std::size_t{64} << 20)) / 1024;
}

}  // namespace tovrik_import::hostile
