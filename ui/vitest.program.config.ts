import { defineConfig } from "vitest/config";
import { POLL_MS, WAIT_MS } from "./browser/waits";

// Journeys against the real program, driven by WebKitWebDriver (run by ctest, label "gui").
export default defineConfig({
  test: {
    environment: "node",
    include: ["program/**/*.journey.ts"],
    // A journey waits for several states of the page in turn, each up to WAIT_MS (browser/waits.ts).
    testTimeout: 120_000,
    hookTimeout: 90_000,
    fileParallelism: false,
    expect: { poll: { timeout: WAIT_MS, interval: POLL_MS } },
  },
});
