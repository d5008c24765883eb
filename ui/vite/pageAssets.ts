import { brotliCompressSync, constants } from "node:zlib";
import type { Plugin } from "vite";

// The native side embeds exactly these files; a further chunk would never be served.
const EXPECTED: readonly RegExp[] = [
  /^index\.html$/,
  /^assets\/index-[\w-]{8}\.js$/,
  /^assets\/index-[\w-]{8}\.css$/,
  /^assets\/app-[\w-]{8}\.js$/,
  /^fonts\/inter-latin-400-normal\.woff2$/,
  /^fonts\/inter-latin-500-normal\.woff2$/,
  /^fonts\/inter-latin-600-normal\.woff2$/,
  /^fonts\/OFL\.txt$/,
];

function brotliSize(bytes: Uint8Array): number {
  return brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
}

/** Refuses a build whose files differ from the embedded set and prints the main script's size. */
export function pageAssets(): Plugin {
  return {
    name: "wenvara-page-assets",
    apply: "build",
    enforce: "post",
    writeBundle(_options, bundle) {
      const names = Object.keys(bundle).sort();
      const unexpected = names.filter((name) => !EXPECTED.some((pattern) => pattern.test(name)));
      const missing = EXPECTED.filter((pattern) => !names.some((name) => pattern.test(name)));
      if (unexpected.length > 0 || missing.length > 0) {
        this.error(
          `page files differ from the embedded set: unexpected [${unexpected.join(", ")}], missing [${missing
            .map(String)
            .join(", ")}]`,
        );
      }
      const main = Object.values(bundle).find((item) => item.type === "chunk" && item.isEntry);
      if (main?.type === "chunk") {
        const bytes = new TextEncoder().encode(main.code);
        this.info(
          `main script ${main.fileName}: ${bytes.length.toLocaleString("en")} bytes, ` +
            `${brotliSize(bytes).toLocaleString("en")} bytes compressed (Brotli)`,
        );
      }
    },
  };
}
