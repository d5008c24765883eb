import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";
import { pageCommands } from "./pageCommands";

const FIXTURE = fileURLToPath(new URL("./commandsFixture/", import.meta.url));

describe("pageCommands", () => {
  it("finds every command sent through the command layer's call, however the wrapper is written", () => {
    const found = pageCommands(FIXTURE, `${FIXTURE}call.ts`);
    expect([...found.commands.keys()].sort()).toEqual(
      ["after_statements", "named_command", "pick_one", "pick_two", "plain_command", "typed_command"].sort(),
    );
    expect(found.commands.get("after_statements")).toEqual([{ file: "commandsFixture/wrappers.ts", line: 19 }]);
    expect(found.unreadable.map((u) => u.text)).toEqual(["call(name)"]);
  }, 60_000);
});
