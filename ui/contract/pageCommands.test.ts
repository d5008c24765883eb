import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";
import { pageCommands } from "./pageCommands";

const FIXTURE = fileURLToPath(new URL("./commandsFixture/", import.meta.url));
const SENDERS = [
  { module: `${FIXTURE}call.ts`, name: "call" },
  { module: `${FIXTURE}bridge.ts`, name: "invoke" },
];

describe("pageCommands", () => {
  it("finds every command sent through the command layer's call or the bridge's invoke, however the wrapper is written", () => {
    const found = pageCommands(FIXTURE, SENDERS);
    expect([...found.commands.keys()].sort()).toEqual(
      [
        ...["after_statements", "named_command", "pick_one", "pick_two", "plain_command", "typed_command"],
        ...["alias_command", "imported_alias_command", "plugin:app|version"],
      ].sort(),
    );
    expect(found.commands.get("after_statements")).toEqual([{ file: "commandsFixture/wrappers.ts", line: 20 }]);
    // The layer handing its own parameter to the bridge is no send of its own.
    expect([...found.commands.values()].flat().filter((site) => site.file === "commandsFixture/call.ts")).toEqual([]);
  }, 60_000);

  it("lists what it cannot read: a command name it cannot pin, and a sender passed on as a value or held in a mutable alias", () => {
    const found = pageCommands(FIXTURE, SENDERS);
    expect(found.unreadable.map((u) => `${u.file}:${u.line} ${u.text}`)).toEqual([
      "commandsFixture/relayed.ts:4 later = relay",
      "commandsFixture/relayed.ts:5 later = relay",
      "commandsFixture/wrappers.ts:32 call(name)",
      "commandsFixture/wrappers.ts:54 run(call)",
    ]);
  }, 60_000);
});
