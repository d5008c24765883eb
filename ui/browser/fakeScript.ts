import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { build } from "vite";

const root = path.resolve(import.meta.dirname, "..");

/** The same fake bridge module the unit tests use, bundled as one classic script. */
export async function buildFakeScript(): Promise<string> {
  const outDir = mkdtempSync(path.join(tmpdir(), "wenvara-fake-"));
  try {
    await build({
      configFile: false,
      root,
      logLevel: "error",
      // Library builds leave this to the bundler's user; the fake's template answers use the
      // page's kind table, whose icon package reads it.
      define: { "process.env.NODE_ENV": JSON.stringify("production") },
      build: {
        outDir,
        emptyOutDir: true,
        minify: false,
        lib: {
          entry: path.join(root, "src/test/browserFake.ts"),
          formats: ["iife"],
          name: "WenvaraFake",
          fileName: () => "fake-bridge.js",
        },
      },
    });
    return readFileSync(path.join(outDir, "fake-bridge.js"), "utf8");
  } finally {
    rmSync(outDir, { recursive: true, force: true });
  }
}
