/*
 * Checks the text that `to_string` gives for each `IpcError` form listed in the table. An `Io`
 * text leaves out its kind, while a `Daemon` text names its code in brackets before the message.
 */
#include <gtest/gtest.h>

#include "print.hpp"

#include "tovrik_ipc/error.hpp"

namespace tovrik_ipc {
namespace {

using tovrik_proto::ipc::ErrorCode;

TEST(IpcError, DisplayForms) {
  const std::pair<IpcError, std::string> cases[] = {
      {IpcError::Io{IoKind::UnexpectedEof, "early eof"}, "io: early eof"},
      {IpcError::Json{"missing field `result` at line 1 column 24"},
       "json: missing field `result` at line 1 column 24"},
      {IpcError::FrameTooLarge{2000000}, "frame too large: 2000000 bytes"},
      {IpcError::Daemon{ErrorCode::NotFound, "no such secret"},
       "daemon error [NotFound]: no such secret"},
      {IpcError::Daemon{ErrorCode::Locked, "vault is locked"},
       "daemon error [Locked]: vault is locked"},
      {IpcError::Daemon{ErrorCode::BrowserUnsupportedPlatform, "m"},
       "daemon error [BrowserUnsupportedPlatform]: m"},
      {IpcError::UnexpectedResponse{}, "unexpected response shape"},
  };
  // `EXPECT_EQ` carries on after a mismatch, so one run shows every row that differs.
  for (const auto& [error, text] : cases)
    EXPECT_EQ(to_string(error), text);
}

}  // namespace
}  // namespace tovrik_ipc
