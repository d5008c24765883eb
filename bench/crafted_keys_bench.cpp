// The import preview without the daemon (parse_bytes, the preview object and
// its reply text) of exports whose ids or names were crafted to share one
// standard-library hash (libs/tovrik-import/tests/crafted_keys.hpp), at every
// place of an export where a key is stored, against the same export with
// ordinary keys; then the conflict check of crafted names against a vault
// that holds them all. Prints the best of several runs in milliseconds and
// the ratio. Target on the release build: every crafted export at most 1.5x
// its ordinary twin.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "best_of.hpp"
#include "crafted_keys.hpp"
#include "import/preview.hpp"
#include "tovrik_import/read.hpp"
#include "tovrik_proto/json/writer.hpp"
#include "tovrik_proto/seeded_hash.hpp"

namespace {

namespace crafted = tovrik_import::crafted;
using Names = tovrik_proto::SeededSet<std::string>;

constexpr std::size_t kKeys = 20'000;
constexpr int kRuns = 5;
constexpr double kTarget = 1.5;

double best_ms(const std::function<void()>& f) {
  return bench::best_ms(kRuns, f);
}

std::size_t preview(const std::string& file, tovrik_import::Format format, const Names& live) {
  auto batch = tovrik_import::parse_bytes(file, format);
  if (!batch) {
    std::fprintf(stderr, "preview failed: %s\n", batch.error().text().c_str());
    std::exit(1);
  }
  const auto p = wenvara_ui_lib::import::preview_of(std::move(*batch), live, {}, "2024-01-01");
  if (!p) {
    std::fprintf(stderr, "preview refused: %s\n", p.error().text().c_str());
    std::exit(1);
  }
  tovrik_proto::SecretString reply;
  tovrik_proto::json::Writer writer(reply);
  wenvara_ui_lib::import::write_preview(writer, *p);
  return p->counts.conflicts + p->items.size();
}

bool report(const std::string& name, std::size_t bytes, double ordinary, double colliding) {
  const double ratio = colliding / ordinary;
  const bool ok = ratio <= kTarget;
  std::printf("%-26s %10zu %12.2f %12.2f %7.2fx  %s\n", name.c_str(), bytes, ordinary, colliding,
              ratio, ok ? "yes" : "NO");
  return ok;
}

}  // namespace

int main() {
  std::printf("%zu keys a file; best of %d runs; target at most %.1fx\n", kKeys, kRuns, kTarget);
  std::printf("%-26s %10s %12s %12s %8s  %s\n", "place", "file B", "ordinary ms", "crafted ms",
              "ratio", "ok");
  std::size_t sink = 0;
  bool all = true;
  for (const crafted::Place& place : crafted::places()) {
    const std::string ordinary = place.file(crafted::ordinary_keys(kKeys, place.shape));
    const std::string colliding = place.file(crafted::colliding_keys(kKeys, place.shape));
    const double plain = best_ms([&] { sink += preview(ordinary, place.format, {}); });
    const double aimed = best_ms([&] { sink += preview(colliding, place.format, {}); });
    all = report(place.name, colliding.size(), plain, aimed) && all;
  }

  // Every name of the file is already in the vault: each is looked up in the
  // set of the vault's names.
  const crafted::Place names = crafted::places().back();
  double times[2];
  std::size_t bytes = 0;
  for (const bool aimed : {false, true}) {
    const auto keys = aimed ? crafted::colliding_keys(kKeys, names.shape)
                            : crafted::ordinary_keys(kKeys, names.shape);
    const std::string file = names.file(keys);
    const Names live(keys.begin(), keys.end());
    times[aimed] = best_ms([&] { sink += preview(file, names.format, live); });
    bytes = file.size();
  }
  all = report("vault_names_conflicts", bytes, times[0], times[1]) && all;
  std::printf("%s (%zu)\n", all ? "all within the target" : "SOME ABOVE THE TARGET", sink % 2);
  return all ? 0 : 1;
}
