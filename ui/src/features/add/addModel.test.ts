import { describe, expect, it } from "vitest";
import { addErrorText, buildAddPayload, isValidSecretName, missingRequired, parseTags, type AddForm, type FieldRow } from "./addModel";

describe("isValidSecretName", () => {
  it.each<[string, boolean]>([
    ["GITHUB_TOKEN", true],
    ["A", true],
    ["A1_B2", true],
    ["1PASSWORD", false],
    ["MY-KEY", false],
    ["_KEY", false],
    ["github_token", false],
    ["", false],
  ])("%s → %s", (name, valid) => {
    expect(isValidSecretName(name)).toBe(valid);
  });
});

describe("parseTags", () => {
  it.each<[string, string[]]>([
    ["Prod, ci, ci, a  b", ["prod", "ci", "a", "b"]],
    [`ok ${"x".repeat(33)}`, ["ok"]],
    [`${"x".repeat(32)}`, ["x".repeat(32)]],
    ["team/api v1.2 under_score bad!tag", ["team/api", "v1.2", "under_score"]],
    [" ,, ", []],
  ])("%j → %j", (text, tags) => {
    expect(parseTags(text)).toEqual(tags);
  });
});

const row = (over: Partial<FieldRow>): FieldRow => ({
  id: 1,
  slug: "username",
  kind: "text",
  value: "",
  labelKey: "secrets.field.username",
  removable: false,
  required: true,
  ...over,
});

const form = (over: Partial<AddForm> = {}): AddForm => ({
  name: "GITHUB_LOGIN",
  kind: "login",
  mode: "store",
  purpose: "",
  value: " pass word ",
  neverReveal: false,
  rows: [],
  generator: { length: 24 },
  provider: "",
  tagsText: "",
  spaceId: null,
  env: null,
  tier: null,
  client: "",
  project: "",
  rotationDays: 0,
  notes: "",
  ...over,
});

describe("missingRequired", () => {
  it.each<[FieldRow[], boolean]>([
    [[row({ value: "  " })], true],
    [[row({ value: "me" })], false],
    [[row({ value: "", required: false })], false],
  ])("%#", (rows, missing) => {
    expect(missingRequired(rows)).toBe(missing);
  });
});

describe("buildAddPayload", () => {
  const label = (key: string) => `[${key}]`;

  it("sends the value as typed, the rows that have both identifier and value, and minimal metadata", () => {
    const payload = buildAddPayload(
      form({
        purpose: "  ",
        rows: [
          row({ id: 1, value: "me" }),
          row({ id: 2, slug: "url", kind: "url", labelKey: "secrets.field.url", value: "" }),
          row({ id: 3, slug: " extra ", kind: "password", labelKey: null, value: " x " }),
          row({ id: 4, slug: "  ", labelKey: null, value: "orphan" }),
        ],
      }),
      label,
    );
    expect(payload).toEqual({
      name: "GITHUB_LOGIN",
      kind: "login",
      scope: null,
      purpose: null,
      value: " pass word ",
      generate: null,
      fields: [
        { slug: "username", kind: "text", label: "[secrets.field.username]", value: "me" },
        { slug: "extra", kind: "password", label: null, value: " x " },
      ],
      neverReveal: false,
      metadata: { tags: [] },
    });
  });

  it("in generate mode sends the options and no value; metadata is trimmed and 0 days means none", () => {
    const payload = buildAddPayload(
      form({
        mode: "generate",
        generator: { style: "passphrase", words: 7 },
        tagsText: "Prod ci",
        notes: "  rotate monthly ",
        provider: " github ",
        client: " ",
        project: "web",
        env: "prod",
        tier: "paid",
        rotationDays: 90,
        spaceId: "space-1",
        neverReveal: true,
      }),
      label,
    );
    expect(payload.value).toBeNull();
    expect(payload.generate).toEqual({ style: "passphrase", words: 7 });
    expect(payload.neverReveal).toBe(true);
    expect(payload.metadata).toEqual({
      tags: ["prod", "ci"],
      notes: "rotate monthly",
      provider: "github",
      project: "web",
      env: "prod",
      tier: "paid",
      rotation_days: 90,
      space_id: "space-1",
    });
  });
});

describe("addErrorText", () => {
  const t = (key: string, values?: Readonly<Record<string, unknown>>) => (values ? `${key}:${JSON.stringify(values)}` : key);
  it.each<[unknown, string]>([
    [{ code: "missing_required_fields", kind: "daemon", message: "m" }, "create.error.missingRequired"],
    [{ code: "create_rolled_back", kind: "daemon", message: "tag failed" }, 'create.error.rolledBack:{"detail":"tag failed"}'],
    [{ code: "create_incomplete", kind: "daemon", message: "space gone" }, 'create.error.incomplete:{"detail":"space gone"}'],
  ])("%j", (error, text) => {
    expect(addErrorText(error, t)).toBe(text);
  });
});
