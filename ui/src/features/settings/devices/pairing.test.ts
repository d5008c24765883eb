import { describe, expect, it } from "vitest";
import { translate } from "../../../i18n";
import { pairErrorText } from "./pairErrorText";
import { isCompleteCode, newPairSessionId } from "./pairing";

const t = (key: string) => translate("en", key);
const ROLLED_BACK = `${t("pair.err.sync.rolledBack")} ${t("pair.err.sync.rolledBack.remedy")}`;

describe("pairErrorText", () => {
  it.each<[string, unknown, string]>([
    [
      "roll-back mark whatever the code",
      { code: "locked", kind: "daemon", message: "sync refused [code=manifest_rolled_back] at v3" },
      ROLLED_BACK,
    ],
    ["locked", { code: "locked", kind: "daemon", message: "vault is locked" }, "Unlock the vault before pairing."],
    ["forbidden", { code: "forbidden", kind: "daemon", message: "x" }, "This operation isn't allowed from the UI."],
    ["bad request", { code: "bad_request", kind: "daemon", message: "x" }, t("pair.err.badRequest")],
    ["not found", { code: "not_found", kind: "daemon", message: "x" }, t("pair.err.notFound")],
    ["already paired", { code: "already_paired", kind: "daemon", message: "x" }, t("pair.err.alreadyPaired")],
    ["unreachable", { code: "daemon_unreachable", kind: "not_reachable", message: "x" }, t("pair.err.daemonUnreachable")],
    [
      "relay refused by this side",
      { code: "bad_argument", kind: "local", message: "relay URL must use https" },
      "local: relay URL must use https",
    ],
    ["plain text", "invalid args `pairSession`", "invalid args `pairSession`"],
    ["object without the three texts", { code: "locked" }, "Unknown error"],
    ["nothing", undefined, "Unknown error"],
  ])("%s", (_, error, text) => {
    expect(pairErrorText(error, t)).toBe(text);
  });
});

describe("responder code", () => {
  it.each([
    ["six words", "amber falcon river stone maple orbit", true],
    ["six words with runs of white space", "  amber\tfalcon  river\nstone maple   orbit ", true],
    ["seven words", "a b c d e f g", true],
    ["five words", "amber falcon river stone maple", false],
    ["six words joined by commas", "amber,falcon,river,stone,maple,orbit", false],
    ["empty", "   ", false],
  ])("%s", (_, code, complete) => {
    expect(isCompleteCode(code)).toBe(complete);
  });
});

describe("newPairSessionId", () => {
  it("writes the 16 random bytes as 32 lower-case hex digits", () => {
    const bytes = [0, 1, 15, 16, 127, 128, 171, 205, 239, 255, 10, 11, 12, 13, 14, 254];
    const id = newPairSessionId((buffer) => {
      buffer.set(bytes);
      return buffer;
    });
    expect(id).toBe("00010f107f80abcdefff0a0b0c0d0efe");
  });

  it("uses the browser's random source by default", () => {
    const a = newPairSessionId();
    expect(a).toMatch(/^[0-9a-f]{32}$/);
    expect(newPairSessionId()).not.toBe(a);
  });
});
