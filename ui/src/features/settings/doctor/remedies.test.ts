import { describe, expect, it } from "vitest";
import { remedyFor, showsRemediation } from "./remedies";

describe("doctor remedies", () => {
  it.each([
    ["launchd", "fail", "health.action.startService", "health.toast.serviceStarted"],
    ["launchd", "warn", "health.action.startService", "health.toast.serviceStarted"],
    ["daemon.socket", "fail", "health.action.restartDaemon", "health.toast.daemonRestarted"],
    ["daemon.status", "error", "health.action.restartDaemon", "health.toast.daemonRestarted"],
    ["claude.hooks", "warn", "health.action.wireClaude", "health.toast.claudeWired"],
    ["claude.mcp", "fail", "health.action.wireClaude", "health.toast.claudeWired"],
    ["hooks.protocol", "fail", "health.action.wireClaude", "health.toast.claudeWired"],
  ])("%s %s → %s", (name, status, label, toast) => {
    expect(remedyFor({ name, status })).toMatchObject({ label, toast });
  });

  it.each([
    ["launchd", "pass"],
    ["vault.file", "fail"],
    ["constructor", "fail"],
  ])("%s %s has no remedy", (name, status) => {
    expect(remedyFor({ name, status })).toBeNull();
  });

  it.each([
    ["failing check with a remedy hides its text", { name: "launchd", status: "fail", remediation: "run launchctl" }, false],
    ["failing check without a remedy shows it", { name: "vault.file", status: "fail", remediation: "restore it" }, true],
    ["warning without a remedy shows it", { name: "vault.file", status: "warn", remediation: "restore it" }, true],
    ["passing check never shows it", { name: "vault.file", status: "pass", remediation: "n/a" }, false],
    ["no text, nothing shown", { name: "vault.file", status: "fail", remediation: null }, false],
  ])("%s", (_, check, shown) => {
    expect(showsRemediation(check)).toBe(shown);
  });
});
