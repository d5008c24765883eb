/*
 * Checks the scripted answers, the failure text, the log of reasons and the capability that goes
 * with each answer. The parameterised suite runs the three answers with the default failure text,
 * and the plain tests cover the rest.
 */
#include "tovrik_presence/scripted_provider.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace tovrik_presence {
namespace {

using Answer = ScriptedProvider::Answer;

struct OutcomeCase {
  const char* name;
  Answer answer;
  PresenceAnswer expected;

  // GoogleTest finds this by argument-dependent lookup and prints the case name in its messages
  // instead of the raw bytes.
  friend void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }
};

class ScriptedOutcome : public testing::TestWithParam<OutcomeCase> {};

TEST_P(ScriptedOutcome, GivesTheScriptedAnswer) {
  const ScriptedProvider provider(GetParam().answer);
  EXPECT_EQ(provider.authenticate("Reveal the value"), GetParam().expected);
}

// The failure text is spelt out, not taken from unsupported_text, so a change to that constant
// fails here. The lambda's result ends the test name, as in
// Presence/ScriptedOutcome.GivesTheScriptedAnswer/decline, so case names must be unique.
INSTANTIATE_TEST_SUITE_P(
    Presence, ScriptedOutcome,
    testing::Values(OutcomeCase{"confirm", Answer::Confirm, true},
                    OutcomeCase{"decline", Answer::Decline, false},
                    OutcomeCase{
                        "fail", Answer::Fail,
                        std::unexpected(std::string("biometrics unsupported on this platform"))}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptedProvider, FailsWithTheGivenText) {
  const ScriptedProvider provider(Answer::Fail, "no authentication agent");
  EXPECT_EQ(provider.authenticate("x"), std::unexpected(std::string("no authentication agent")));
}

// Every prompt is asked again and sees its reason unchanged, the empty one included.
TEST(ScriptedProvider, KeepsEveryReasonUnchanged) {
  // Can be const and still record, because the log is mutable.
  const ScriptedProvider provider(Answer::Confirm);
  (void)provider.authenticate("Widen where github can be used");
  (void)provider.authenticate("");
  (void)provider.authenticate("Widen where github can be used");
  EXPECT_EQ(provider.reasons(), (std::vector<std::string>{"Widen where github can be used", "",
                                                          "Widen where github can be used"}));
}

TEST(ScriptedProvider, CapabilityFollowsTheScript) {
  EXPECT_EQ(ScriptedProvider(Answer::Confirm).capability(),
            (PresenceCapability{.available = true, .kind = PresenceKind::Passcode}));
  // Declining still means a prompt was shown, so the capability stays available; just Fail reports
  // none.
  EXPECT_EQ(ScriptedProvider(Answer::Decline).capability().available, true);
  EXPECT_EQ(ScriptedProvider(Answer::Fail).capability(), unavailable_capability());
}

}  // namespace
}  // namespace tovrik_presence
