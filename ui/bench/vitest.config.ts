// Benchmarks run apart from the unit tests: `npm run bench`.
import { defineConfig } from "vitest/config";

export default defineConfig({
  test: {
    root: new URL("..", import.meta.url).pathname,
    include: ["bench/**/*.bench.ts"],
    environment: "node",
    testTimeout: 120_000,
  },
});
