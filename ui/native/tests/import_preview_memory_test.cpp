// The preview command's whole path (reading, drafts, batch, preview and the
// reply text) over the hostile export shapes, each run through the program's
// dispatcher in a child process against the stand-in daemon: refused as too
// large, or previewed, within four times the bytes read plus 64 MiB plus
// 1 KiB an entry plus 256 bytes a field and URL kept of peak resident
// memory. Every density of custom fields and URLs is swept here.

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <string>

#include "bridge/dispatcher.hpp"
#include "command_invoke.hpp"
#include "fake_daemon.hpp"
#include "hostile_shape_test.hpp"
#include "temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
namespace hostile = tovrik_import::hostile;
using wenvara_ui_lib::core::Reply;
using wenvara_ui_lib::core::Services;

// The number after `"key":` in a reply.
std::uint64_t count_in(std::string_view json, std::string_view key) {
  const std::string quoted = "\"" + std::string(key) + "\":";
  const std::size_t at = json.find(quoted);
  if (at == std::string_view::npos) return 0;
  std::uint64_t n = 0;
  for (std::size_t i = at + quoted.size(); i < json.size() && json[i] >= '0' && json[i] <= '9'; ++i)
    n = n * 10 + static_cast<std::uint64_t>(json[i] - '0');
  return n;
}

// import_preview as the page asks for it; only the outcome leaves the reply,
// so the test keeps no copy of its text. Previewed means every entry of the
// file is in the reply.
int preview_outcome(const fs::path& file, const fs::path& socket, std::size_t entries) {
  Services services;
  services.daemon = wenvara_ui_lib::ipc::Endpoint::at(socket);
  std::promise<int> outcome;
  auto inv = wenvara_test::invocation("import_preview",
                                      R"({"path":")" + file.string() + R"(","format":null})");
  inv.reply = wenvara_ui_lib::core::ReplyChannel([&outcome, entries](Reply r) {
    const std::string_view json = r.json.view();
    const bool too_large = json.find("\"import_too_large\"") != std::string_view::npos;
    const bool every_entry = count_in(json, "total") + count_in(json, "unsupported") == entries;
    outcome.set_value(r.ok && every_entry ? hostile::kKept
                      : r.ok              ? hostile::kEntriesMissing
                      : too_large         ? hostile::kTooLarge
                                          : hostile::kOtherError);
  });
  wenvara_ui_lib::bridge::dispatch(wenvara_ui_lib::bridge::app_registry(), services,
                                   std::move(inv));
  return outcome.get_future().get();
}

class PreviewMemory : public ::testing::TestWithParam<std::size_t> {};

TEST_P(PreviewMemory, RefusedOrPreviewedWithinTheBound) {
  const hostile::Shape& shape = hostile::all_shapes()[GetParam()];
  const wenvara_test::TempDir dir;
  const std::string empty_list = R"([{"result":{"kind":"list","secrets":[]}}])";
  const wenvara_test::FakeDaemon daemon(R"({"list":)" + empty_list + R"(,"list_deleted":)" +
                                        empty_list + "}");
  const hostile::Measured m = hostile::measure_shape(
      shape, dir.path(), [&](const fs::path& path, std::size_t entries, std::size_t) {
        return preview_outcome(path, daemon.socket_path(), entries);
      });
  hostile::expect_within_bound(shape, shape.previewed.value_or(shape.outcome), m);
}

INSTANTIATE_TEST_SUITE_P(Shapes, PreviewMemory,
                         ::testing::Range(std::size_t{0}, hostile::all_shapes().size()),
                         &hostile::shape_param_name);

}  // namespace
