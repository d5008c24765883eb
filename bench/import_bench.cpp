// The import preview without the daemon (parse_path plus the preview object,
// with empty conflict sets) on a synthetic 20,000-item Bitwarden JSON export
// and a 20,000-row browser CSV, against a plain parse of the same bytes:
// nlohmann::json for the JSON file, the CSV record splitter alone for the CSV
// file. Prints the best of several runs in milliseconds and the ratios.
// Targets on the release build: each preview under 100 ms, and the JSON
// preview at most 1.0x the plain nlohmann parse. Then the browser CSV with one
// title on every row (20,000 numbered names) against the distinct titles:
// target at most 2.0x.
//
// Then memory: each hostile shape (libs/tovrik-import/tests/hostile_exports.hpp)
// at the size of the largest 1PUX member (128 MiB of JSON) or 64 MiB of JSON or
// CSV text, the synthetic exports above and every real export in
// ../shared/conformance/real-exports, each previewed (parse_path, the preview
// object and its reply text) in a child process. Prints the child's peak
// resident memory, less that of an idle child, against the bound of four times the bytes read (the
// file, and for 1PUX the inflated member too) plus 64 MiB plus 1 KiB for each entry of the file
// and 256 bytes for each field and URL kept, and the time; then the string-heavy exports as
// people keep them (libs/tovrik-import/tests/legitimate_exports.hpp) up to the largest file and
// member, the dense exports (dense_exports.hpp) up to the most entries, the
// long texts a reader puts together (long_text_exports.hpp), the exports swept
// over custom fields and URLs an entry (density_exports.hpp), and the archive
// whose member lies about its size. Then the time to
// read the 128 MiB at_limit.1pux fixture.
//
// Last, entries that share one long name: tiny Bitwarden items in one folder
// whose name is 1 MiB, and 1PUX items in one vault whose name is 64 MiB, each
// at 5,000 and 50,000 entries. The time must grow with the entries alone: ten
// times the entries, about ten times the time, whatever the name's length.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "best_of.hpp"
#include "dense_exports.hpp"
#include "density_exports.hpp"
#include "hostile_exports.hpp"
#include "import/preview.hpp"
#include "legitimate_exports.hpp"
#include "long_text_exports.hpp"
#include "tovrik_import/read.hpp"
#include "tovrik_import/readers.hpp"
#include "tovrik_import/zipread.hpp"
#include "tovrik_proto/json/writer.hpp"

namespace {

namespace fs = std::filesystem;
constexpr int kItems = 20'000;
constexpr int kRuns = 7;

std::string bitwarden_export() {
  std::ostringstream out;
  out << R"({"encrypted":false,"folders":[{"id":"f1","name":"Work"},{"id":"f2","name":"Home"}],"items":[)";
  for (int i = 0; i < kItems; ++i) {
    if (i > 0) out << ',';
    out << R"({"id":"id-)" << i << R"(","organizationId":null,"folderId":"f)" << (i % 2 + 1)
        << R"(","type":1,"reprompt":0,"name":"Service )" << i << R"(","notes":"Note number )" << i
        << R"( with a few words in it","favorite":false,"fields":[{"name":"Recovery code","value":"rc-)"
        << i
        << R"(","type":1,"linkedId":null}],"login":{"uris":[{"match":null,"uri":"https://service)"
        << i << R"(.example.com/login"}],"username":"user)" << i
        << R"(@example.com","password":"pw-)" << i * 7919
        << R"(-Zq8!","totp":null},"collectionIds":[],"revisionDate":"2024-01-01T00:00:00.000Z"})";
  }
  out << "]}";
  return out.str();
}

// `repeated`: every row has the same title, so every name after the first is numbered.
std::string browser_export(bool repeated = false) {
  std::ostringstream out;
  out << "name,url,username,password,note\n";
  for (int i = 0; i < kItems; ++i) {
    if (repeated) {
      out << "service.example.com";
    } else {
      out << "service" << i << ".example.com";
    }
    out << ",https://service" << i << ".example.com/login,user" << i << "@example.com,pw-"
        << i * 7919 << "-Zq8!,";
    if (i % 5 == 0) out << "\"a note, with a comma\"";
    out << '\n';
  }
  return out.str();
}

double best_ms(const std::function<void()>& f) {
  return bench::best_ms(kRuns, f);
}

std::size_t preview_items(const fs::path& path) {
  auto batch = tovrik_import::parse_path(path, std::nullopt);
  if (!batch) {
    std::fprintf(stderr, "preview failed: %s\n", batch.error().text().c_str());
    std::exit(1);
  }
  const auto preview =
      wenvara_ui_lib::import::build_preview(std::move(*batch), {}, {}, "2024-01-01");
  return preview.items.size();
}

constexpr int kPreviewed = 0;
constexpr int kTooLarge = 3;
constexpr int kOtherError = 4;

int error_outcome(const tovrik_import::ImportError& error) {
  return error.kind == tovrik_import::ImportError::Kind::TooLarge ? kTooLarge : kOtherError;
}

// What the preview command does with the file, without the daemon: the
// parse, the preview and its reply text.
int preview_outcome(const fs::path& path) {
  auto batch = tovrik_import::parse_path(path, std::nullopt);
  if (!batch) return error_outcome(batch.error());
  const auto preview = wenvara_ui_lib::import::preview_of(std::move(*batch), {}, {}, "2024-01-01");
  if (!preview) return error_outcome(preview.error());
  tovrik_proto::SecretString reply;
  tovrik_proto::json::Writer writer(reply);
  wenvara_ui_lib::import::write_preview(writer, *preview);
  return kPreviewed;
}

std::string_view outcome_name(int code) {
  switch (code) {
    case kPreviewed:
      return "previewed";
    case kTooLarge:
      return "too large";
    case kOtherError:
      return "refused (not too large)";
    default:
      return "CRASHED";
  }
}

// The idle child's peak: what every child starts from, the parent's pages.
std::size_t g_idle_kib = 0;

void measure(const std::string& name, const fs::path& path, std::size_t member, std::size_t entries,
             std::size_t fields = 0) {
  namespace hostile = tovrik_import::hostile;
  const std::size_t file = fs::file_size(path);
  const std::size_t read = file + member;
  const auto start = std::chrono::steady_clock::now();
  const hostile::Run run = hostile::in_child([&] { return preview_outcome(path); });
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  const std::size_t bound = hostile::bound_kib(read, entries, fields);
  const std::size_t taken = run.peak_kib - std::min(run.peak_kib, g_idle_kib);
  std::printf("%-46s %10zu %10zu %7zu %9.1f %9.1f  %-4s %7.2f s  %s\n", name.c_str(), file, read,
              entries, static_cast<double>(taken) / 1024, static_cast<double>(bound) / 1024,
              taken <= bound ? "yes" : "NO", took.count(),
              std::string(outcome_name(run.exit_code)).c_str());
}

void memory_report(const fs::path& dir, const fs::path& json_path, const fs::path& csv_path) {
  namespace hostile = tovrik_import::hostile;
  const hostile::Run idle = hostile::in_child([] { return 0; });
  g_idle_kib = idle.peak_kib;
  std::printf(
      "\npeak resident memory of a preview in a child, above the %.1f MiB of an idle child\n",
      static_cast<double>(idle.peak_kib) / 1024);
  std::printf("%-46s %10s %10s %7s %9s %9s  %-4s %9s  %s\n", "input", "file B", "read B", "entries",
              "peak MiB", "bound MiB", "ok", "time", "outcome");
  for (const std::size_t bytes : {std::size_t{128} << 20, std::size_t{64} << 20}) {
    for (const hostile::Shape& shape : hostile::shapes(bytes)) {
      const bool onepux = shape.file_name.ends_with(".1pux");
      if (onepux != (bytes == (std::size_t{128} << 20))) continue;
      const fs::path path = dir / shape.file_name;
      const hostile::Written written = hostile::write_shape(shape, path);
      measure(shape.name, path, written.member, written.entries, written.fields);
      fs::remove(path);
    }
  }
  std::vector<hostile::Shape> more = tovrik_import::legitimate::shapes(std::size_t{255} << 20);
  for (hostile::Shape& s : tovrik_import::dense::shapes(30'000, 50'000, 50'000, 50'000))
    more.push_back(std::move(s));
  for (hostile::Shape& s :
       tovrik_import::long_text::shapes(std::size_t{127} << 20, std::size_t{250} << 20))
    more.push_back(std::move(s));
  for (hostile::Shape& s : tovrik_import::density::shapes(
           {{0, 0}, {2, 0}, {10, 2}, {20, 2}, {40, 0}, {0, 12}, {40, 12}}, 50'000))
    more.push_back(std::move(s));
  for (const hostile::Shape& shape : more) {
    const fs::path path = dir / shape.file_name;
    const hostile::Written written = hostile::write_shape(shape, path);
    measure(shape.name, path, written.member, written.entries, written.fields);
    fs::remove(path);
  }
  measure("synthetic Bitwarden JSON, 20,000 items", json_path, 0, kItems);
  measure("synthetic browser CSV, 20,000 rows", csv_path, 0, kItems);
  std::vector<fs::path> real;
  for (const auto& entry : fs::directory_iterator(REAL_EXPORTS)) {
    const std::string ext = entry.path().extension().string();
    if (ext == ".json" || ext == ".csv" || ext == ".1pux") real.push_back(entry.path());
  }
  std::sort(real.begin(), real.end());
  for (const fs::path& path : real) {
    std::size_t member = 0;
    if (path.extension() == ".1pux") {
      // The member's inflated size, from the archive's own directory.
      const std::string bytes = [&] {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
      }();
      if (auto m = tovrik_import::zipread::read_member(bytes, "export.data")) member = m->size();
    }
    // Real exports hold a few entries; none is allowed for.
    measure("real: " + path.filename().string(), path, member, 0);
  }

  const fs::path at_limit = fs::path(IMPORT_FIXTURES) / "onepux" / "at_limit.1pux";
  const auto start = std::chrono::steady_clock::now();
  const auto batch = tovrik_import::parse_path(at_limit, std::nullopt);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("\nat_limit.1pux (128 MiB member): read in %.2f s, %s\n", took.count(),
              batch ? "read" : batch.error().text().c_str());
}

// `n` tiny Bitwarden items, all in one folder named `name`.
std::string shared_folder_export(const std::string& name, std::size_t n) {
  namespace hostile = tovrik_import::hostile;
  return hostile::numbered(R"({"folders":[{"id":"f","name":")" + name + R"("}],"items":[)", n,
                           [](std::size_t i) {
                             return R"({"type":2,"name":"t)" + std::to_string(i) +
                                    R"(","notes":"n","folderId":"f"})";
                           },
                           ",", "]}");
}

// `n` tiny 1PUX items in one vault named `name`.
std::string shared_vault_export(const std::string& name, std::size_t n) {
  namespace hostile = tovrik_import::hostile;
  return hostile::zip_archive(
      "export.data",
      hostile::numbered(R"({"accounts":[{"vaults":[{"attrs":{"name":")" + name + R"("},"items":[)",
                        n,
                        [](std::size_t i) {
                          return R"({"categoryUuid":"003","overview":{"title":"t)" +
                                 std::to_string(i) + R"("},"details":{"notesPlain":"n"}})";
                        },
                        ",", "]}]}]}"));
}

void shared_name_report(const fs::path& dir) {
  constexpr int kNameRuns = 3;
  std::printf("\nentries sharing one long name: preview, best of %d runs\n", kNameRuns);
  struct Case {
    const char* name;
    const char* file_name;
    std::size_t name_bytes;
    std::function<std::string(const std::string&, std::size_t)> make;
  };
  const Case cases[] = {
      {"Bitwarden, one folder named with 1 MiB", "shared_folder.json", std::size_t{1} << 20,
       shared_folder_export},
      {"1PUX, one vault named with 64 MiB", "shared_vault.1pux", std::size_t{64} << 20,
       shared_vault_export},
  };
  for (const Case& c : cases) {
    const std::string name(c.name_bytes, 'n');
    double per_entry[2] = {0, 0};
    int size = 0;
    for (const std::size_t n : {std::size_t{5'000}, std::size_t{50'000}}) {
      const fs::path path = dir / c.file_name;
      std::ofstream(path, std::ios::binary) << c.make(name, n);
      std::size_t items = 0;
      double ms = 1e300;
      for (int run = 0; run < kNameRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        items = preview_items(path);
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        ms = std::min(ms, took.count());
      }
      per_entry[size++] = ms * 1000 / static_cast<double>(n);
      std::printf("%-42s %7zu entries (%zu previewed): %9.1f ms, %7.2f us an entry\n", c.name, n,
                  items, ms, per_entry[size - 1]);
      fs::remove(path);
    }
    std::printf("%-42s ten times the entries: %.2fx the time an entry\n", c.name,
                per_entry[1] / per_entry[0]);
  }
}

}  // namespace

int main() {
  const fs::path dir = fs::temp_directory_path() / ("import-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path json_path = dir / "bitwarden.json";
  const fs::path csv_path = dir / "browser.csv";
  const fs::path repeated_path = dir / "repeated.csv";
  const std::string json = bitwarden_export();
  const std::string csv = browser_export();
  const std::string repeated = browser_export(true);
  std::ofstream(json_path, std::ios::binary) << json;
  std::ofstream(csv_path, std::ios::binary) << csv;
  std::ofstream(repeated_path, std::ios::binary) << repeated;

  std::size_t sink = 0;
  const double json_preview = best_ms([&] { sink += preview_items(json_path); });
  const double json_plain = best_ms([&] { sink += nlohmann::json::parse(json).size(); });
  const double csv_preview = best_ms([&] { sink += preview_items(csv_path); });
  const double csv_plain = best_ms([&] {
    tovrik_import::csv_import::CsvSplitter splitter(csv);
    while (true) {
      auto record = splitter.next();
      if (!record || !*record) break;
      sink += (*record)->cells.size();
    }
  });
  const double repeated_preview = best_ms([&] { sink += preview_items(repeated_path); });

  std::printf("bitwarden json (%zu bytes): preview %.2f ms, nlohmann parse %.2f ms, ratio %.2fx\n",
              json.size(), json_preview, json_plain, json_preview / json_plain);
  std::printf("browser csv (%zu bytes):    preview %.2f ms, record splitter %.2f ms, ratio %.2fx\n",
              csv.size(), csv_preview, csv_plain, csv_preview / csv_plain);
  std::printf(
      "one repeated title (%zu bytes): preview %.2f ms, distinct titles %.2f ms, ratio %.2fx\n",
      repeated.size(), repeated_preview, csv_preview, repeated_preview / csv_preview);
  std::printf("(%zu)\n", sink);
  memory_report(dir, json_path, csv_path);
  shared_name_report(dir);
  fs::remove_all(dir);
  return 0;
}
