#include "vault/stored_passphrase.hpp"

#include <string.h>

#include <exception>
#include <mutex>
#include <variant>

#include "bridge/runtime.hpp"
#include "tovrik_keystore/keystore.hpp"
#include "tovrik_keystore/secret_service.hpp"

namespace wenvara_ui_lib::keystore {

namespace {

std::mutex injected_mutex;
std::optional<tovrik_keystore::KeyProvider> injected;

tovrik_keystore::KeyProvider key_provider() {
  {
    std::lock_guard lock(injected_mutex);
    if (injected) return *injected;
  }
  return tovrik_keystore::secret_service_keys();
}

std::string describe(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return ex.what();
  } catch (...) {
    return "unknown failure";
  }
}

}  // namespace

void testing::set_key_provider(std::optional<tovrik_keystore::KeyProvider> keys) {
  std::lock_guard lock(injected_mutex);
  injected = std::move(keys);
}

StoredPassphrase read_passphrase() {
  return tovrik_keystore::read_passphrase(tovrik_keystore::FileKeystore(key_provider()));
}

asio::awaitable<std::expected<StoredPassphrase, std::string>> keystore_read_task() {
  std::exception_ptr failure;
  try {
    auto read = [] { return read_passphrase(); };
    co_return co_await bridge::run_blocking(std::move(read));
  } catch (...) {
    failure = std::current_exception();
  }
  co_return std::unexpected(describe(failure));
}

asio::awaitable<bool> keystore_probe_task() {
  try {
    auto probe = [] {
      StoredPassphrase read = read_passphrase();
      // The found passphrase wipes itself; the failure text is wiped too.
      if (auto* failed = std::get_if<StoredPassphrase::Failed>(&read.value)) {
        explicit_bzero(failed->reason.data(), failed->reason.size());
      }
      return std::holds_alternative<StoredPassphrase::Found>(read.value);
    };
    co_return co_await bridge::run_blocking(std::move(probe));
  } catch (...) {
  }
  co_return false;
}

}  // namespace wenvara_ui_lib::keystore
