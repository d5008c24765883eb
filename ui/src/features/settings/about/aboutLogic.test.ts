import { beforeEach, describe, expect, it } from "vitest";
import { UPDATE_AVAILABLE_KEY } from "../../../lib/updates";
import type { UpdateInfo } from "../../../lib/types";
import { downloadHref, fallbackDiagnostic, protocolText, storeUpdateResult } from "./aboutLogic";

const result = (over: Partial<UpdateInfo>): UpdateInfo => ({
  current: "1.8.0",
  latest: "1.9.0",
  update_available: true,
  url: null,
  checked: true,
  ...over,
});

describe("storeUpdateResult", () => {
  beforeEach(() => localStorage.clear());

  it.each<[string, Partial<UpdateInfo>, string | null, string | null]>([
    ["checked and available stores the latest", {}, "1.8.5", "1.9.0"],
    ["checked and not available forgets", { update_available: false, latest: "1.8.0" }, "1.8.5", null],
    ["available without a latest forgets", { latest: null }, "1.8.5", null],
    ["not checked leaves a stored version", { checked: false, update_available: false, latest: null }, "1.8.5", "1.8.5"],
    ["not checked leaves nothing as nothing", { checked: false, update_available: false, latest: null }, null, null],
  ])("%s", (_, over, before, after) => {
    if (before !== null) localStorage.setItem(UPDATE_AVAILABLE_KEY, before);
    storeUpdateResult(result(over), localStorage);
    expect(localStorage.getItem(UPDATE_AVAILABLE_KEY)).toBe(after);
  });
});

describe("downloadHref", () => {
  it.each<[string, string | null, string, string | null]>([
    ["https result", "https://dl.example/1.9.0", "", "https://dl.example/1.9.0"],
    ["http result falls back to the download page", "http://dl.example/x", "https://site.example/download", "https://site.example/download"],
    ["script result, no download page", "javascript:alert(1)", "", null],
    ["relative result", "/download", "", null],
    ["file result", "file:///etc/passwd", "", null],
    ["no result, a download page", null, "https://site.example/download", "https://site.example/download"],
    ["no result, no download page", null, "", null],
  ])("%s", (_, url, fallback, href) => {
    expect(downloadHref(url, fallback)).toBe(href);
  });
});

describe("protocolText", () => {
  it.each([
    [13, "v13"],
    [0, "v1"],
    [undefined, "v1"],
  ])("%s → %s", (n, text) => {
    expect(protocolText(n)).toBe(text);
  });
});

describe("fallbackDiagnostic", () => {
  it("is two-space indented JSON, with null for what is not known", () => {
    const text = fallbackDiagnostic({
      uiVersion: null,
      protocol: null,
      vaultPath: null,
      now: new Date("2026-03-10T12:00:00Z"),
    });
    expect(text).toBe(
      [
        "{",
        '  "ui_version": null,',
        '  "protocol_version": null,',
        '  "vault_format": 2,',
        '  "vault_path": null,',
        '  "generated_at": "2026-03-10T12:00:00.000Z",',
        '  "note": "diagnostic command not yet wired in this build"',
        "}",
      ].join("\n"),
    );
  });
});
