// The import preview without the daemon (parse_path plus the preview object,
// with empty conflict sets) on a synthetic 20,000-item Bitwarden JSON export
// and a 20,000-row browser CSV, against a plain parse of the same bytes:
// nlohmann::json for the JSON file, the CSV record splitter alone for the CSV
// file. Prints the best of several runs in milliseconds and the ratios.
// Targets on the release build: each preview under 100 ms, and the JSON
// preview at most 1.0x the plain nlohmann parse. Then the browser CSV with one
// title on every row (20,000 numbered names) against the distinct titles:
// target at most 2.0x.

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

#include "import/preview.hpp"
#include "tovrik_import/read.hpp"
#include "tovrik_import/readers.hpp"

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
  double best = 1e300;
  for (int run = 0; run < kRuns; ++run) {
    const auto start = std::chrono::steady_clock::now();
    f();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

std::size_t preview_items(const fs::path& path) {
  auto batch = tovrik_import::parse_path(path, std::nullopt);
  if (!batch) {
    std::fprintf(stderr, "preview failed: %s\n", batch.error().text().c_str());
    std::exit(1);
  }
  const auto preview = wenvara_ui_lib::import::build_preview(*batch, {}, {}, "2024-01-01");
  return preview.items.size();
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
  fs::remove_all(dir);

  std::printf("bitwarden json (%zu bytes): preview %.2f ms, nlohmann parse %.2f ms, ratio %.2fx\n",
              json.size(), json_preview, json_plain, json_preview / json_plain);
  std::printf("browser csv (%zu bytes):    preview %.2f ms, record splitter %.2f ms, ratio %.2fx\n",
              csv.size(), csv_preview, csv_plain, csv_preview / csv_plain);
  std::printf(
      "one repeated title (%zu bytes): preview %.2f ms, distinct titles %.2f ms, ratio %.2fx\n",
      repeated.size(), repeated_preview, csv_preview, repeated_preview / csv_preview);
  std::printf("(%zu)\n", sink);
  return 0;
}
