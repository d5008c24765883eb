import { describe, expect, it } from "vitest";
import type { BrowserSetupStatus, BrowserStatusEntry } from "../../../lib/types";
import { browserRowState, extensionPageBrowsers, installButton } from "./browserState";

function entry(id: string, found: boolean, installed: boolean, ok: boolean, app = found): BrowserStatusEntry {
  return { id, label: id, found, app_installed: app, manifest_installed: installed, manifest_ok: ok, manifest_path: null, host_path: null };
}

function status(browsers: BrowserStatusEntry[], hostPresent = true): BrowserSetupStatus {
  return {
    supported: true,
    host_path: null,
    host_present: hostPresent,
    extension_dir: null,
    extension_present: true,
    extension_id: "x",
    browsers,
  };
}

describe("browserRowState", () => {
  it.each([
    [entry("a", false, true, true), "notFound"],
    [entry("a", true, true, true), "connected"],
    [entry("a", true, true, false), "stale"],
    [entry("a", true, false, false), "notConnected"],
  ])("%o → %s", (e, state) => {
    expect(browserRowState(e)).toBe(state);
  });
});

describe("installButton", () => {
  it.each([
    ["nothing connected yet", [entry("a", true, false, false)], true, false, { label: "browser.connection.install", ghost: false, disabled: false }],
    ["every found browser connected", [entry("a", true, true, true), entry("b", false, false, false)], true, false, { label: "browser.connection.reinstall", ghost: true, disabled: false }],
    ["one needs repair", [entry("a", true, true, true), entry("b", true, true, false)], true, false, { label: "browser.connection.reinstall", ghost: false, disabled: false }],
    ["installing", [entry("a", true, false, false)], true, true, { label: "browser.connection.installing", ghost: false, disabled: true }],
    ["no helper", [entry("a", true, false, false)], false, false, { label: "browser.connection.install", ghost: false, disabled: true }],
    ["no browser found", [entry("a", false, false, false)], true, false, { label: "browser.connection.install", ghost: false, disabled: true }],
  ])("%s", (_, browsers, host, installing, expected) => {
    expect(installButton(status(browsers, host), installing)).toEqual(expected);
  });
});

describe("extensionPageBrowsers", () => {
  it("lists installed browsers, the connected ones first, otherwise in order", () => {
    const list = [
      entry("chrome", true, false, false),
      entry("edge", true, true, true),
      entry("brave", false, false, false, false),
      entry("arc", true, true, false),
      entry("vivaldi", true, true, true),
    ];
    expect(extensionPageBrowsers(list).map((b) => b.id)).toEqual(["edge", "vivaldi", "chrome", "arc"]);
  });
});
