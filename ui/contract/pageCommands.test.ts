import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";
import { pageCommands } from "./pageCommands";

const FIXTURE = fileURLToPath(new URL("./commandsFixture/", import.meta.url));
const SENDERS = [
  { module: `${FIXTURE}call.ts`, name: "call" },
  { module: `${FIXTURE}bridge.ts`, name: "invoke" },
];
const GLOBAL = { name: "__WENVARA__", home: `${FIXTURE}bridge.ts` };

describe("pageCommands", () => {
  it("finds every command sent through the command layer's call, the bridge's invoke or the injected global, however the wrapper is written", () => {
    const found = pageCommands(FIXTURE, SENDERS, GLOBAL);
    expect([...found.commands.keys()].sort()).toEqual(
      [
        ...["after_statements", "named_command", "pick_one", "pick_two", "plain_command", "typed_command"],
        ...["alias_command", "imported_alias_command", "plugin:app|version"],
        // Past the layer, straight to the injected global.
        ...["direct_command", "computed_command"],
      ].sort(),
    );
    expect(found.commands.get("after_statements")).toEqual([{ file: "commandsFixture/wrappers.ts", line: 20 }]);
    // The layer handing its own parameter to the bridge is no send of its own.
    expect([...found.commands.values()].flat().filter((site) => site.file === "commandsFixture/call.ts")).toEqual([]);
  }, 60_000);

  it("lists what it cannot read: a command name it cannot pin, a sender passed on as a value or held in a mutable alias, the injected global held", () => {
    const found = pageCommands(FIXTURE, SENDERS, GLOBAL);
    expect(found.unreadable.map((u) => `${u.file}:${u.line} ${u.text}`)).toEqual([
      "commandsFixture/direct.ts:11 bridge = window.__WENVARA__",
      "commandsFixture/relayed.ts:4 later = relay",
      "commandsFixture/relayed.ts:5 later = relay",
      "commandsFixture/wrappers.ts:32 call(name)",
      "commandsFixture/wrappers.ts:54 run(call)",
    ]);
  }, 60_000);
});
