/*
 * Edits a content security policy as text: it is split at semicolons into trimmed directives, one
 * of them gains the new sources, and the rest are joined again in their old order. page_policy
 * uses this to append a digest of each injected script to the script-src of the built-in policy.
 */
#include "shell/policy.hpp"

#include <vector>

namespace wenvara_ui_lib::shell {
namespace {

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string_view directive_name(std::string_view directive) {
  return directive.substr(0, directive.find(' '));
}

}  // namespace

std::string add_policy_sources(std::string_view policy, std::string_view directive,
                               std::span<const std::string> sources) {
  std::vector<std::string> directives;
  // At the last directive `end` is the text's size, so `start` passes it and the loop stops; empty
  // pieces are dropped.
  for (std::size_t start = 0; start <= policy.size();) {
    const std::size_t end = std::min(policy.find(';', start), policy.size());
    if (const auto part = trim(policy.substr(start, end - start)); !part.empty()) {
      directives.emplace_back(part);
    }
    start = end + 1;
  }

  // Points into the vector, so nothing may be added to `directives` between finding the target and
  // appending to it.
  std::string* target = nullptr;
  for (std::string& d : directives) {
    if (directive_name(d) == directive) {
      target = &d;
      break;
    }
  }
  if (target == nullptr) target = &directives.emplace_back(directive);
  for (const std::string& source : sources)
    *target += " " + source;

  std::string out;
  for (const std::string& d : directives) {
    if (!out.empty()) out += "; ";
    out += d;
  }
  return out;
}

std::string page_policy(std::span<const std::string_view> injected_scripts) {
  std::vector<std::string> digests;
  for (const std::string_view script : injected_scripts) {
    digests.push_back(script_hash_source(script));
  }
  return add_policy_sources(CONTENT_SECURITY_POLICY, "script-src", digests);
}

}  // namespace wenvara_ui_lib::shell
