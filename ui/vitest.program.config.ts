import { defineConfig } from "vitest/config";

// Journeys against the real program, driven by WebKitWebDriver (run by ctest, label "gui").
export default defineConfig({
  test: {
    environment: "node",
    include: ["program/**/*.journey.ts"],
    testTimeout: 60_000,
    hookTimeout: 90_000,
    fileParallelism: false,
  },
});
