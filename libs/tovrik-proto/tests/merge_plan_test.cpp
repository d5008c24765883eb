/*
 * Covers reading a MergePlan from an object or from an array that lists the fields by position.
 * Good inputs are compared with a plan built in code, and bad ones with the exact error text.
 * Together the tests fix which parts may be missing: the trailing discarded_fields can be left
 * out, whereas the failure cases show other fields being required.
 */
#include <gtest/gtest.h>

#include "codec_testing.hpp"
#include "tovrik_proto/merge_plan.hpp"

namespace tovrik_proto {
namespace {

using namespace codec_testing;

// The plan only arrives inside replies and is never written, so each case
// checks what was read, not a written-back text.

TEST(MergePlan, ReadsBothForms) {
  const MergePlan plan{.survivor_id = "p1",
                       .survivor_name = "Acme",
                       .absorbed_ids = {"p2", "p3"},
                       .absorbed_names = {"ACME", "Acme Inc"},
                       .affected_secrets = {"stripe"},
                       .kept_aliases = {"ACME"},
                       .already_merged = {},
                       .discarded_fields = {"phone"}};
  // Keys here are out of field order and an unknown "extra" is mixed in; neither may change the
  // result.
  EXPECT_EQ(
      read_text<MergePlan>(
          R"({"kept_aliases":["ACME"],"survivor_id":"p1","survivor_name":"Acme",)"
          R"("absorbed_ids":["p2","p3"],"absorbed_names":["ACME","Acme Inc"],"extra":null,)"
          R"("affected_secrets":["stripe"],"already_merged":[],"discarded_fields":["phone"]})",
          R),
      plan);
  EXPECT_EQ(
      read_text<MergePlan>(
          R"(["p1","Acme",["p2","p3"],["ACME","Acme Inc"],["stripe"],["ACME"],[],["phone"]])", R),
      plan);

  // Leaving out discarded_fields must read as an empty list, both in an array of seven elements
  // and in an object lacking the key. The rest of the plan has to stay equal.
  MergePlan without_discarded = plan;
  without_discarded.discarded_fields.clear();
  EXPECT_EQ(read_text<MergePlan>(
                R"(["p1","Acme",["p2","p3"],["ACME","Acme Inc"],["stripe"],["ACME"],[]])", R),
            without_discarded);
  EXPECT_EQ(read_text<MergePlan>(
                R"({"survivor_id":"p1","survivor_name":"Acme","absorbed_ids":["p2","p3"],)"
                R"("absorbed_names":["ACME","Acme Inc"],"affected_secrets":["stripe"],)"
                R"("kept_aliases":["ACME"],"already_merged":[]})",
                R),
            without_discarded);
}

TEST(MergePlan, Failures) {
  // The second row lacks both survivor_name and kept_aliases, and the error names the one that
  // comes first in field order. Absent and null differ: discarded_fields may be missing, but an
  // explicit null is rejected because a sequence is expected. Six elements are too few and nine
  // too many, and the two cases are worded differently.
  const Case cases[] = {
      {R"({"survivor_id":"p1","survivor_name":"A","absorbed_ids":[],"absorbed_names":[],)"
       R"("affected_secrets":[],"kept_aliases":[]})",
       R, "missing field `already_merged`"},
      {R"({"survivor_id":"p1","absorbed_ids":[],"absorbed_names":[],"affected_secrets":[],)"
       R"("already_merged":[]})",
       R, "missing field `survivor_name`"},
      {R"({"survivor_id":"p1","survivor_name":"A","absorbed_ids":[],"absorbed_names":[],)"
       R"("affected_secrets":[],"kept_aliases":[],"already_merged":[],"discarded_fields":null})",
       R, "invalid type: null, expected a sequence"},
      {R"(["p1","A",[],[],[],[]])", R,
       "invalid length 6, expected struct MergePlan with 8 elements"},
      {R"(["p1","A",[],[],[],[],[],[],[]])", R,
       "invalid length 9, expected 8 elements in sequence"},
      {"null", R, "invalid type: null, expected struct MergePlan"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(error_of<MergePlan>(c.input, c.setting), c.expected) << c.input;
}

}  // namespace
}  // namespace tovrik_proto
