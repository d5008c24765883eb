import { describe, expect, it } from "vitest";
import { installFakeBridge } from "../test/fakeBridge";
import { onOpenSecret, OPEN_SECRET_EVENT, secretPath } from "./openSecret";

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe("open-secret", () => {
  it("hands non-empty names to the handler and ignores anything else", async () => {
    const fake = installFakeBridge();
    const seen: string[] = [];
    const stop = onOpenSecret((name) => seen.push(name));
    await settle();
    for (const payload of ["db/main", "", null, 42, { name: "x" }]) fake.emit(OPEN_SECRET_EVENT, payload);
    stop();
    fake.emit(OPEN_SECRET_EVENT, "after");
    expect(seen).toEqual(["db/main"]);
    expect(fake.listenerCount(OPEN_SECRET_EVENT)).toBe(0);
  });

  it("drops a subscription that completes after it was given up", async () => {
    const fake = installFakeBridge();
    const stop = onOpenSecret(() => undefined);
    stop();
    await settle();
    expect(fake.listenerCount(OPEN_SECRET_EVENT)).toBe(0);
    expect(fake.callsOf("plugin:event|unlisten")).toHaveLength(1);
  });

  it("builds the detail route with the encoded name", () => {
    expect(secretPath("db/main #1")).toBe("/secrets/db%2Fmain%20%231");
  });
});
