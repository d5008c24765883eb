import { defineConfig } from "vitest/config";
import { POLL_MS, WAIT_MS } from "./browser/waits";

// Browser journeys: the built page in Debian's Chromium with the fake bridge injected.
export default defineConfig({
  test: {
    environment: "node",
    include: ["browser/**/*.journey.ts"],
    testTimeout: 60_000,
    hookTimeout: 120_000,
    fileParallelism: false,
    // Journeys marked concurrent (each in a window of its own) run this many at once.
    maxConcurrency: 8,
    // Every `expect.poll` waits as long as any other wait of the journeys (see browser/waits.ts).
    expect: { poll: { timeout: WAIT_MS, interval: POLL_MS } },
  },
});
