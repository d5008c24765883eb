import { describe, expect, it } from "vitest";
import { providerMatches, providerPickerSections } from "./providerPicker";

describe("providerMatches", () => {
  it.each<[string, string, string, boolean]>([
    ["aws", "Amazon Web Services", "", true],
    ["aws", "Amazon Web Services", "aw", true],
    ["aws", "Amazon Web Services", "web", true],
    ["aws", "Amazon Web Services", "ices", false],
    ["gcp", "Google Cloud/Firebase", "fire", true],
    ["x", "foo.bar-baz", "baz", true],
  ])("%s (%s) for %j: %s", (slug, label, query, ok) => {
    expect(providerMatches({ slug, label }, query)).toBe(ok);
  });
});

describe("providerPickerSections", () => {
  const ids = (s: ReturnType<typeof providerPickerSections>) => s.map((x) => x.id);
  const slugs = (s: ReturnType<typeof providerPickerSections>) => s.flatMap((x) => x.options.map((o) => o.slug));

  it("lists the detected provider first, then yours, then the catalogue, each provider once", () => {
    const sections = providerPickerSections({ query: "", detected: "stripe", chosen: "", inUse: ["stripe", "github", "in-house"] });
    expect(ids(sections).slice(0, 2)).toEqual(["detected", "yours"]);
    expect(sections[0]?.options).toEqual([{ slug: "stripe", label: "Stripe", note: "detected" }]);
    expect(sections[1]?.options.map((o) => o.slug)).toEqual(["github", "in-house"]);
    const all = slugs(sections);
    expect(new Set(all).size).toBe(all.length);
  });

  it("leaves out a detected provider that is already chosen", () => {
    expect(ids(providerPickerSections({ query: "", detected: "stripe", chosen: "stripe", inUse: [] }))).not.toContain("detected");
  });

  it.each<[string, boolean]>([
    ["my-vendor", true],
    ["stripe", false],
    ["two words", false],
    ["Acme!", false],
  ])("offers %j as typed: %s", (query, custom) => {
    const sections = providerPickerSections({ query, detected: null, chosen: "", inUse: [] });
    expect(ids(sections).includes("custom")).toBe(custom);
  });

  it("lists nothing for a query nothing matches and that is no valid slug", () => {
    expect(providerPickerSections({ query: "zz zz", detected: null, chosen: "", inUse: [] })).toEqual([]);
  });
});
