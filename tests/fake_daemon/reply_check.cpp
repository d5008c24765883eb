// Reads daemon reply bodies, one a line on standard input, with the program's
// own reply reader, and prints one verdict a line:
//   ok KIND          a successful reply of that kind
//   err CODE         a refusal with that error code
//   bad MESSAGE      a reply the program could not read
// The stand-in daemons' tests use it to hold their replies to the program's
// exact reading rules.

#include <iostream>
#include <string>
#include <variant>

#include "tovrik_proto/ipc/error_code.hpp"
#include "tovrik_proto/ipc/response.hpp"
#include "tovrik_proto/ipc/response_body.hpp"

int main() {
  namespace ipc = tovrik_proto::ipc;
  std::string line;
  while (std::getline(std::cin, line)) {
    auto reply = ipc::read_reply(line);
    if (!reply) {
      std::cout << "bad " << reply.error().message << '\n';
    } else if (const auto* ok = std::get_if<ipc::OutcomeOk>(&reply->outcome)) {
      std::cout << "ok " << ipc::kind_name(ok->result) << '\n';
    } else {
      std::cout << "err " << ipc::wire_name(std::get<ipc::OutcomeErr>(reply->outcome).code) << '\n';
    }
  }
  return 0;
}
