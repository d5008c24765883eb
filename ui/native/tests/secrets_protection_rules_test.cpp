// When a protection change lowers the protection a secret has, and so needs
// the user's presence first.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "secrets/protection.hpp"

namespace wenvara_ui_lib::secrets {
namespace {

using tovrik_proto::ApprovalMode;

// The modes rank Always, Ask, Never from least to most protective, and a change relaxes when it
// moves down that ranking. Staying put never relaxes. The table holds all nine pairs.
TEST(ApprovalRelaxing, OnlyALowerModeRelaxes) {
  struct Case {
    ApprovalMode current;
    ApprovalMode next;
    bool relaxes;
  };
  const Case cases[] = {
      {ApprovalMode::Always, ApprovalMode::Always, false},
      {ApprovalMode::Always, ApprovalMode::Ask, false},
      {ApprovalMode::Always, ApprovalMode::Never, false},
      {ApprovalMode::Ask, ApprovalMode::Always, true},
      {ApprovalMode::Ask, ApprovalMode::Ask, false},
      {ApprovalMode::Ask, ApprovalMode::Never, false},
      {ApprovalMode::Never, ApprovalMode::Always, true},
      {ApprovalMode::Never, ApprovalMode::Ask, true},
      {ApprovalMode::Never, ApprovalMode::Never, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(relaxes_approval(c.current, c.next), c.relaxes)
        << static_cast<int>(c.current) << " -> " << static_cast<int>(c.next);
  }
}

// An empty list means no restriction, so nothing can widen it, while going from a restricted list
// to an empty one does. Otherwise a change widens when the new list has an entry that the current
// one lacks as an exact string. Order and repeats do not count, and no path logic applies: even
// "/srv/app/sub", below an allowed path, counts as widening.
TEST(AccessWidening, ComparesPathsExactly) {
  using Paths = std::vector<std::string>;
  struct Case {
    const char* what;
    Paths current;
    Paths next;
    bool widens;
  };
  const Paths two = {"/srv/app", "/home/me/api"};
  const std::vector<Case> cases = {
      {"unrestricted, anything new", {}, {"/anywhere"}, false},
      {"unrestricted stays unrestricted", {}, {}, false},
      {"restriction removed", two, {}, true},
      {"same paths", two, two, false},
      {"reordered", two, {"/home/me/api", "/srv/app"}, false},
      {"one given twice", two, {"/srv/app", "/srv/app"}, false},
      {"subset", two, {"/home/me/api"}, false},
      {"a third path", two, {"/srv/app", "/home/me/api", "/tmp"}, true},
      {"case differs", two, {"/SRV/app"}, true},
      {"trailing separator", two, {"/srv/app/"}, true},
      {"a prefix is no match", two, {"/srv"}, true},
      {"a child is no match", two, {"/srv/app/sub"}, true},
      {"blank around it", two, {" /srv/app"}, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(widens_access(c.current, c.next), c.widens) << c.what;
}

}  // namespace
}  // namespace wenvara_ui_lib::secrets
