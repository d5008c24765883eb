/*
 * Pins the exact JSON of the requests an ImportItem builds, and the fields it previews. The tests
 * share one sample item, and json_of runs a method through the JSON writer, so key order, nulls
 * and left-out keys all count in a comparison.
 */
#include <gtest/gtest.h>

#include "tovrik_import/item.hpp"
#include "tovrik_proto/json/writer.hpp"

namespace tovrik_import {
namespace {

std::string json_of(const tovrik_proto::ipc::Method& m) {
  tovrik_proto::SecretString out;
  tovrik_proto::json::Writer w(out);
  tovrik_proto::ipc::write_method(w, m);
  return std::string(out.view());
}

// One field has no label and one has, and the note is set apart from both, so the tests can show
// it coming out as a third field.
ImportItem sample() {
  ImportItem item;
  item.name = "GITHUB";
  item.title = "GitHub";
  item.value = SecretString("pw");
  item.fields.push_back({"username", SecretString("octo"), std::nullopt, FieldKind::Text});
  item.fields.push_back({"pin", SecretString("1234"), "PIN", FieldKind::Password});
  item.tags = {"work", "imported-2024-05-01"};
  item.purpose = "GitHub \u2014 imported from Bitwarden";
  item.note = SecretString("n");
  item.kind = SecretKind::Login;
  return item;
}

// Values travel as base64, "pw" as "cHc=". A field without a label omits that key, while the scope
// is written as null.
TEST(ItemRequests, AddCarriesFieldsAndTheNote) {
  EXPECT_EQ(json_of(sample().add_method("TARGET")),
            R"({"method":"add_with_fields","name":"TARGET","kind":"login","scope":null,)"
            R"("purpose":"GitHub — imported from Bitwarden","value_b64":"cHc=","fields":[)"
            R"({"slug":"username","kind":"text","value_b64":"b2N0bw=="},)"
            R"({"slug":"pin","kind":"password","label":"PIN","value_b64":"MTIzNA=="},)"
            R"({"slug":"notes","kind":"note","value_b64":"bg=="}]})");
}

TEST(ItemRequests, UpdateSetFieldsAndTags) {
  const ImportItem item = sample();
  EXPECT_EQ(json_of(item.update_method("T")),
            R"({"method":"update","name":"T","value_b64":"cHc="})");
  // The update above carries the value alone, so fields need requests of their own: two fields
  // plus the note make three.
  const auto sets = item.set_field_methods("T", tovrik_proto::ipc::CallerRole::Ui);
  ASSERT_EQ(sets.size(), 3u);
  EXPECT_EQ(json_of(sets[1]),
            R"({"method":"secret_set_field","name":"T","field":"pin","kind":"password",)"
            R"("label":"PIN","value_b64":"MTIzNA==","role":"ui"})");
  EXPECT_EQ(json_of(sets[2]),
            R"({"method":"secret_set_field","name":"T","field":"notes","kind":"note",)"
            R"("value_b64":"bg==","role":"ui"})");
  // The item's own tags come first, then the extra ones it lacks, so the date tag given twice
  // appears once.
  EXPECT_EQ(
      json_of(item.tag_method("T", {"imported/bitwarden", "imported-2024-05-01"})),
      R"({"method":"update_metadata","name":"T","add_tags":["work","imported-2024-05-01",)"
      R"("imported/bitwarden"],"remove_tags":[],"notes":null,"clear_notes":false,"env":null,)"
      R"("clear_env":false,"tier":null,"clear_tier":false,"clear_expires_at":false,"role":"cli"})");
}

TEST(ItemRequests, PreviewFieldsEndWithTheNote) {
  const auto fields = sample().preview_fields();
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_EQ(fields[1], (PreviewField{"pin", "PIN", FieldKind::Password}));
  EXPECT_EQ(fields[2], (PreviewField{"notes", std::nullopt, FieldKind::Note}));
}

}  // namespace
}  // namespace tovrik_import
