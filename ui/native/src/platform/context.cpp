/*
 * Gathers the embedded page, the injected scripts and the main window's definition into one
 * AppContext. The scripts' digests are added to the policy's script-src sources, because a hash
 * source there is what permits an inline script.
 */
#include "platform/context.hpp"

#include <string>
#include <vector>

#include "shell/policy.hpp"

namespace wenvara_ui_lib::platform {

AppContext build_context() {
  // The digests were taken when the program was built.
  std::vector<std::string> digests;
  for (const InjectedScript& script : injected_scripts())
    digests.emplace_back(script.digest);
  return {
      .product_name = shell::PRODUCT_NAME,
      .version = shell::APP_VERSION,
      .main_window = shell::MAIN_WINDOW,
      .content_security_policy =
          shell::add_policy_sources(shell::CONTENT_SECURITY_POLICY, "script-src", digests),
      .assets = embedded_assets(),
      .scripts = injected_scripts(),
  };
}

}  // namespace wenvara_ui_lib::platform
