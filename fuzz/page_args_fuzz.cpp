// libFuzzer target for the page-argument readers: the argument text as the bridge reads it
// (`parse_page_argument`), then every public argument record read from it both ways the commands
// do, key by key (`read_args`) and as a nested value (the codec under the page-argument setting).
// Besides crashes and sanitizer reports it stops when a refusal carries no text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "core/args.hpp"
#include "core/invocation.hpp"
#include "secrets/args.hpp"
#include "settings/user_config.hpp"
#include "shell/dialog_options.hpp"
#include "tovrik_proto/codec/codec.hpp"
#include "tovrik_proto/json/reader.hpp"
#include "vault/first_secret.hpp"

namespace {

using namespace wenvara_ui_lib;
using tovrik_proto::json::Value;

void check(bool ok, const char* invariant) {
  if (ok) return;
  std::fprintf(stderr, "broken invariant: %s\n", invariant);
  std::abort();
}

template <class Args>
void read_both_ways(const core::Invocation& inv, Value root) {
  if (auto args = core::read_args<Args>(inv); !args) {
    check(!args.error().text.empty(), "a refused argument record has no text");
  }
  if (auto nested =
          tovrik_proto::codec::read<Args>(root, tovrik_proto::codec::Setting::PageArgument);
      !nested) {
    check(!nested.error().message.empty(), "a refused nested record has no text");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto doc = tovrik_proto::json::parse_page_argument(text);
  if (!doc) return 0;
  core::Invocation inv;
  inv.command = "fuzz";
  inv.args = std::move(*doc);
  const Value args_root = inv.args->root();
  read_both_ways<vault::FirstSecretArg>(inv, args_root);
  read_both_ways<settings::UserConfig>(inv, args_root);
  read_both_ways<shell::OpenDialogOptions>(inv, args_root);
  read_both_ways<shell::SaveDialogOptions>(inv, args_root);
  read_both_ways<secrets::NewFieldInput>(inv, args_root);
  read_both_ways<secrets::CreateMetadata>(inv, args_root);
  read_both_ways<secrets::GenerateSpec>(inv, args_root);
  return 0;
}
