import { describe, expect, it } from "vitest";
import { fieldDisplayLabel, fieldLabelDiffers, secretPlaceholder, sortedFields } from "./fields";
import { fieldInputFor, kindTemplates, normaliseFieldId, templateFor } from "./templates";

describe("field helpers", () => {
  it("orders fields by order, a field without one at its list position", () => {
    const fields = [
      { name: "c", kind: "text" as const, order: 5 },
      { name: "a", kind: "text" as const },
      { name: "b", kind: "text" as const, order: 0 },
      { name: "d", kind: "text" as const, order: null },
    ];
    expect(sortedFields({ fields }).map((f) => f.name)).toEqual(["b", "a", "d", "c"]);
    expect(sortedFields({})).toEqual([]);
  });

  it.each([
    [{ name: "api_user", label: "  API user " }, "API user", true],
    [{ name: "api_user", label: "   " }, "api_user", false],
    [{ name: "api_user", label: null }, "api_user", false],
    [{ name: "api_user", label: "api_user" }, "api_user", false],
  ])("labels %j as %j", (field, label, differs) => {
    expect(fieldDisplayLabel(field)).toBe(label);
    expect(fieldLabelDiffers(field)).toBe(differs);
  });

  it("builds placeholders for a secret and for one of its fields", () => {
    expect(secretPlaceholder("DB")).toBe("{{DB}}");
    expect(secretPlaceholder("DB", "host")).toBe("{{DB.host}}");
  });

  it("normalises typed field identifiers", () => {
    expect(normaliseFieldId("API Key-2.ñ")).toBe("api_key_2__");
  });
});

describe("kind templates", () => {
  it("covers the fourteen kinds and falls back to generic", () => {
    expect(kindTemplates).toHaveLength(14);
    expect(templateFor("mystery")).toBe(templateFor("generic"));
    expect(templateFor(null).kind).toBe("generic");
  });

  it("marks required fields and the primary value", () => {
    const database = templateFor("database");
    expect(database.primary).toEqual({ labelKey: "secrets.field.password", multiline: false, strength: true });
    expect(database.fields.filter((f) => !f.optional).map((f) => f.slug)).toEqual(["username", "host"]);
    expect(templateFor("ssh_key").primary.multiline).toBe(true);
  });

  it.each([
    ["totp", { type: "password" }],
    ["url", { type: "url", inputMode: "url" }],
    ["phone", { type: "tel", inputMode: "tel" }],
    ["date", { type: "text" }],
  ] as const)("a %s field is typed into %j", (kind, input) => {
    expect(fieldInputFor(kind)).toEqual(input);
  });
});
