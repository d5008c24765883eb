import { defineConfig } from "vitest/config";

// The fake bridge against the native commands: each answer through the headless invoke tool
// (WENVARA_INVOKE) and the stand-in vault, and through the fake, must have the same shape; and
// each native answer the page reads must pass the page's own wrapper.
export default defineConfig({
  test: {
    environment: "node",
    include: ["contract/**/*.test.ts"],
    testTimeout: 60_000,
    hookTimeout: 30_000,
  },
});
