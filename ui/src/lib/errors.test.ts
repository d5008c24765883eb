import { describe, expect, it } from "vitest";
import { errorText, isLockedError, isUiIpcError } from "./errors";

describe("errorText", () => {
  const circular: Record<string, unknown> = { a: 1, b: 2 };
  circular.self = circular;

  it.each<[string, unknown, string]>([
    ["null", null, "Unknown error"],
    ["undefined", undefined, "Unknown error"],
    ["a text", "Command x not found", "Command x not found"],
    ["an empty text", "", ""],
    ["the text UnexpectedResponse", "UnexpectedResponse", "UnexpectedResponse"],
    ["an error instance", new Error("boom"), "boom"],
    ["an error without a message", new TypeError(""), "TypeError"],
    ["a UiIpcError", { code: "not_found", kind: "daemon", message: "secret not found" }, "not_found: secret not found"],
    ["a message without a code", { message: "plain" }, "plain"],
    ["an empty code", { code: "", message: "plain" }, "plain"],
    ["Daemon locked", { Daemon: { code: "locked", message: "vault is locked" } }, "Vault is locked — unlock to continue."],
    ["Daemon with a code", { Daemon: { code: "forbidden", message: "no" } }, "forbidden: no"],
    ["Daemon without a code", { Daemon: { message: "no" } }, "no"],
    ["Daemon without a message", { Daemon: { code: "forbidden" } }, "Daemon"],
    ["NotReachable with both", { NotReachable: { reason: "refused", path: "/run/t.sock" } }, "daemon not reachable: refused (/run/t.sock)"],
    ["NotReachable with a path only", { NotReachable: { path: "/run/t.sock" } }, "daemon not reachable: (/run/t.sock)"],
    ["NotReachable empty", { NotReachable: {} }, "daemon not reachable"],
    ["UnexpectedResponse null", { UnexpectedResponse: null }, "daemon returned an unexpected response"],
    ["another key with a message", { Keystore: { code: "x", message: "store broken" } }, "store broken"],
    ["another key without a message", { Weird: 3 }, "Weird"],
    ["an empty object", {}, "Unknown error"],
    ["two keys", { a: 1, b: 2 }, '{"a":1,"b":2}'],
    ["a number", 42, "42"],
    ["a value JSON cannot write", circular, "Unknown error"],
  ])("%s", (_, value, expected) => {
    expect(errorText(value)).toBe(expected);
  });
});

describe("isLockedError", () => {
  it.each<[string, unknown, boolean]>([
    ["the error object", { code: "locked", kind: "daemon", message: "any" }, true],
    ["the one-key form", { Daemon: { code: "locked", message: "x" } }, true],
    ["the text locked", "locked", false],
    ["another code", { code: "not_found", kind: "daemon", message: "x" }, false],
    ["null", null, false],
    ["an Error", new Error("locked"), false],
  ])("%s", (_, value, expected) => {
    expect(isLockedError(value)).toBe(expected);
  });
});

describe("isUiIpcError", () => {
  it.each<[unknown, boolean]>([
    [{ code: "a", kind: "daemon", message: "" }, true],
    [{ code: "a", kind: "daemon" }, false],
    [{ code: 1, kind: "daemon", message: "m" }, false],
    ["a: b", false],
    [null, false],
  ])("%j → %s", (value, expected) => {
    expect(isUiIpcError(value)).toBe(expected);
  });
});
