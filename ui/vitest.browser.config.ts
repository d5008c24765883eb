import { defineConfig } from "vitest/config";

// Browser journeys: the built page in Debian's Chromium with the fake bridge injected.
export default defineConfig({
  test: {
    environment: "node",
    include: ["browser/**/*.journey.ts"],
    testTimeout: 60_000,
    hookTimeout: 120_000,
    fileParallelism: false,
  },
});
