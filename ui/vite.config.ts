/// <reference types="vitest/config" />
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import tailwindcss from "@tailwindcss/vite";
import react from "@vitejs/plugin-react";
import { defineConfig, type Plugin } from "vite";
import { pageAssets } from "./vite/pageAssets.ts";

const require = createRequire(import.meta.url);
const pkg = JSON.parse(readFileSync(new URL("./package.json", import.meta.url), "utf8")) as {
  version: string;
};

// The fonts keep fixed names under /fonts/ (the native asset table and the stylesheet name them),
// so they bypass Vite's hashed asset pipeline: served from the package in development and
// emitted as-is into the build.
const fontFiles: Record<string, string> = {
  "inter-latin-400-normal.woff2": "@fontsource/inter/files/inter-latin-400-normal.woff2",
  "inter-latin-500-normal.woff2": "@fontsource/inter/files/inter-latin-500-normal.woff2",
  "inter-latin-600-normal.woff2": "@fontsource/inter/files/inter-latin-600-normal.woff2",
  "OFL.txt": "@fontsource/inter/LICENSE",
};

function interFonts(): Plugin {
  return {
    name: "wenvara-inter-fonts",
    configureServer(server) {
      server.middlewares.use("/fonts", (req, res, next) => {
        const name = (req.url ?? "").replace(/^\//, "").split("?")[0];
        const source = name ? fontFiles[name] : undefined;
        if (!source) {
          next();
          return;
        }
        res.setHeader("Content-Type", name.endsWith(".txt") ? "text/plain; charset=utf-8" : "font/woff2");
        res.end(readFileSync(require.resolve(source)));
      });
    },
    generateBundle() {
      for (const [name, source] of Object.entries(fontFiles)) {
        this.emitFile({ type: "asset", fileName: `fonts/${name}`, source: readFileSync(require.resolve(source)) });
      }
    },
  };
}

export default defineConfig({
  plugins: [react(), tailwindcss(), interFonts(), pageAssets()],
  publicDir: false,
  define: {
    __APP_VERSION__: JSON.stringify(pkg.version),
  },
  build: {
    rolldownOptions: {
      // The stylesheet's font URLs point at the files emitted above, not at modules.
      external: [/^\/fonts\//],
    },
  },
  server: {
    port: 5173,
    strictPort: true,
  },
  test: {
    environment: "jsdom",
    setupFiles: ["./src/test/setup.ts"],
    include: ["src/**/*.test.{ts,tsx}"],
    // Whole screens render in jsdom: on a busy CI machine a test can take many times its idle time.
    testTimeout: 30_000,
    hookTimeout: 30_000,
  },
});
