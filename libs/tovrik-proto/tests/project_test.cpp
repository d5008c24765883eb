/*
 * Pins how projects, their short view, drafts and patches are written as JSON and read back, down
 * to the wording of each expected error. Three ways a field can be left unsaid are kept apart
 * throughout: absent, null and an explicit default such as false. Which of them is accepted
 * differs between the record, the view and the patch, so a change to one type's defaults should
 * show up in its own test.
 */
#include <gtest/gtest.h>

#include <string>

#include "codec_testing.hpp"
#include "tovrik_proto/project.hpp"

namespace tovrik_proto {
namespace {

using namespace codec_testing;
using codec::to_json;

// Status and the confidential flag appear although the project built below never sets them: they
// are plain values with defaults, not optional ones, and are written each time.
constexpr const char* kMinimalProject =
    R"({"id":"j1","name":"Site","slug":"site","status":"active","confidential":false,)"
    R"("created_at":"2024-05-01T10:00:00Z"})";

TEST(Project, WritesOnlyWhatIsSet) {
  EXPECT_EQ(to_json(Project{
                .id = "j1", .name = "Site", .slug = "site", .created_at = "2024-05-01T10:00:00Z"}),
            kMinimalProject);
  EXPECT_EQ(to_json(ProjectDraft{.name = "Site"}), R"({"name":"Site"})");
  EXPECT_EQ(to_json(ProjectPatch{}), R"({"clear_party_id":false,"clear_repo_path":false})");
  // Keys come out in declaration order, which puts status after the two clear flags.
  EXPECT_EQ(to_json(ProjectPatch{.status = ProjectStatus::Archived}),
            R"({"clear_party_id":false,"clear_repo_path":false,"status":"archived"})");
}

TEST(Project, RoundTripsWhereItTravels) {
  // Projects come from replies; drafts and patches from the page.
  const Project full{.id = "j1",
                     .name = "Site",
                     .slug = "site",
                     .aliases = {"web", "www"},
                     .party_id = "p1",
                     .repo_path = "/src/site",
                     .status = ProjectStatus::Archived,
                     .confidential = true,
                     .created_at = "2024-05-01T10:00:00Z",
                     .updated_at = "2024-05-02",
                     .device_id = "dev-7",
                     .deleted_at = "2024-06-01T00:00:00Z",
                     .merged_into = "j9",
                     .merged_ids = {"j2"}};
  // The second project leaves the lists, the optional fields, status and flag at their defaults,
  // so the round trip also proves that omitted keys are read back as those same defaults.
  for (const Project& p :
       {full, Project{.id = "j2", .name = "N", .slug = "n", .created_at = "t"}}) {
    auto back = round_trip(p, R);
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_EQ(*back, p);
  }
  // The positional draft fills name, party_id, repo_path and aliases in that order.
  for (const ProjectDraft& d :
       {ProjectDraft{"Site", "p1", "/src", {"web"}}, ProjectDraft{.name = "Site"}}) {
    auto back = round_trip(d, P);
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_EQ(*back, d);
  }
  // confidential is set to false here, which must stay distinct from not being set. Were false
  // dropped when writing, the value read back would hold nothing and the comparison would fail.
  const ProjectPatch patch{.name = "Site 2",
                           .party_id = "p2",
                           .clear_repo_path = true,
                           .status = ProjectStatus::Active,
                           .add_aliases = {"a"},
                           .remove_aliases = {"b", "c"},
                           .confidential = false};
  for (const ProjectPatch& p : {patch, ProjectPatch{}}) {
    auto back = round_trip(p, P);
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_EQ(*back, p);
  }
}

class ProjectRead : public ::testing::TestWithParam<Case> {};

// One comparison serves both kinds of case, as expected holds either rewritten JSON or text
// starting with `error: `.
TEST_P(ProjectRead, WritesBackOrFails) {
  const Case& c = GetParam();
  EXPECT_EQ(outcome<Project>(c.input, c.setting), c.expected);
}

// Default and null are not the same: status and aliases may be absent, yet null is an error for
// both, while a null party_id simply means none. In array form slug at position 2 is required, so
// two elements report length 2, whereas three to eight all report 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectRead,
    ::testing::Values(
        // Status and flag come back with their defaults; a null party is left out.
        Case{R"({"id":"j1","name":"Site","slug":"site","created_at":"2024-05-01T10:00:00Z",)"
             R"("party_id":null,"aliases":[]})",
             R, kMinimalProject},
        Case{R"({"id":"j1","name":"N","slug":"n","created_at":"t","status":null})", R,
             "error: invalid type: null, expected string or map"},
        Case{R"({"id":"j1","name":"N","slug":"n","created_at":"t","aliases":null})", R,
             "error: invalid type: null, expected a sequence"},
        Case{R"({"id":"j1","name":"N","slug":"n","created_at":"t","status":"Archived"})", R,
             "error: unknown variant `Archived`, expected `active` or `archived`"},
        Case{R"({"id":"j1","name":"N","slug":"n","created_at":"t","status":{"archived":null}})", R,
             R"({"id":"j1","name":"N","slug":"n","status":"archived","confidential":false,)"
             R"("created_at":"t"})"},
        Case{R"({"id":"j1","name":"N","slug":"n"})", R, "error: missing field `created_at`"},
        // created_at sits at position 8, behind five defaulted fields.
        Case{R"(["j1","N","n"])", R,
             "error: invalid length 8, expected struct Project with 14 elements"},
        Case{R"(["j1","N","n",[],null,null,"active",false])", R,
             "error: invalid length 8, expected struct Project with 14 elements"},
        Case{R"(["j1","N"])", R,
             "error: invalid length 2, expected struct Project with 14 elements"},
        Case{R"(["j1","N","n",[],null,null,"active",false,"t"])", R,
             R"({"id":"j1","name":"N","slug":"n","status":"active","confidential":false,)"
             R"("created_at":"t"})"}));

TEST(ProjectView, Reads) {
  EXPECT_EQ(read_text<ProjectView>(R"({"id":"j1","status":"archived"})", R),
            (ProjectView{.id = "j1", .status = ProjectStatus::Archived}));
  // The expected view sets no status, so this also pins active as the default. The fifth element
  // is cut off without an error.
  EXPECT_EQ(read_text<ProjectView>(R"(["j1","Site","site","active"])", R),
            (ProjectView{.id = "j1", .name = "Site", .slug = "site"}));
  // The view requires status, unlike Project, which fills in a default when the key is absent.
  EXPECT_EQ(error_of<ProjectView>(R"({"id":"j1","name":"Site"})", R), "missing field `status`");
  // Name and slug at positions 1 and 2 may be missing, so the first required gap after the id is
  // status at position 3.
  EXPECT_EQ(error_of<ProjectView>(R"(["j1"])", R),
            "invalid length 3, expected struct ProjectView with 5 elements");
  EXPECT_EQ(error_of<ProjectView>(R"({"id":"j1","status":null})", R),
            "invalid type: null, expected string or map");
}

TEST(ProjectDraft, Reads) {
  EXPECT_EQ(outcome<ProjectDraft>(R"({"name":"Site","party_id":null,"aliases":[]})", P),
            R"({"name":"Site"})");
  // A null keeps the place of party_id so that the path lands at position 2; aliases is cut off
  // and stays empty.
  EXPECT_EQ(outcome<ProjectDraft>(R"(["Site",null,"/src"])", P),
            R"({"name":"Site","repo_path":"/src"})");
  EXPECT_EQ(outcome<ProjectDraft>("[]", P),
            "error: invalid length 0, expected struct ProjectDraft with 4 elements");
}

TEST(ProjectPatch, NullIsNoChangeAndFalseIsAValue) {
  // Null and an absent key both mean that the patch leaves the value alone, so neither key is
  // written back.
  EXPECT_EQ(outcome<ProjectPatch>(R"({"status":null,"confidential":null})", P),
            R"({"clear_party_id":false,"clear_repo_path":false})");
  // An explicit false is a change in its own right and must survive, or a project could not be
  // made non-confidential through a patch.
  EXPECT_EQ(outcome<ProjectPatch>(R"({"confidential":false})", P),
            R"({"clear_party_id":false,"clear_repo_path":false,"confidential":false})");
  EXPECT_EQ(outcome<ProjectPatch>(R"({"clear_repo_path":null})", P),
            "error: invalid type: null, expected a boolean");
  // The alias lists are not optional: leaving the key out gives an empty list, but null is
  // refused.
  EXPECT_EQ(outcome<ProjectPatch>(R"({"add_aliases":null})", P),
            "error: invalid type: null, expected a sequence");
}

}  // namespace
}  // namespace tovrik_proto
