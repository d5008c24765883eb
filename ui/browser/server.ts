import { existsSync, readFileSync, statSync } from "node:fs";
import { createServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import path from "node:path";

const root = path.resolve(import.meta.dirname, "..");
const dist = path.join(root, "dist");

const TYPES: Record<string, string> = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".woff2": "font/woff2",
  ".txt": "text/plain; charset=utf-8",
};

/** The program's content security policy, read from the native source so the two never drift apart. */
export function contentSecurityPolicy(): string {
  const header = readFileSync(path.join(root, "native/src/shell/policy.hpp"), "utf8");
  const declaration = /CONTENT_SECURITY_POLICY\s*=\s*((?:\s*"[^"]*")+)\s*;/.exec(header);
  if (!declaration?.[1]) throw new Error("content security policy not found in policy.hpp");
  return [...declaration[1].matchAll(/"([^"]*)"/g)].map((m) => m[1]).join("");
}

function resolveFile(urlPath: string): string {
  let decoded: string;
  try {
    decoded = decodeURIComponent(urlPath);
  } catch {
    decoded = urlPath;
  }
  const candidate = path.resolve(dist, `.${path.posix.normalize(`/${decoded}`)}`);
  const inside = candidate.startsWith(`${dist}${path.sep}`);
  if (inside && existsSync(candidate) && statSync(candidate).isFile()) return candidate;
  // Like the shell: every unknown path answers with the page shell.
  return path.join(dist, "index.html");
}

export interface PageServer {
  url: string;
  close(): Promise<void>;
}

/** Serves the built page as the shell does: its files, the shell for any other path, the policy on HTML. */
export async function startPageServer(): Promise<PageServer> {
  if (!existsSync(path.join(dist, "index.html"))) throw new Error("ui/dist is missing: run `npm run build` first");
  const policy = contentSecurityPolicy();
  const server: Server = createServer((request, response) => {
    const file = resolveFile(new URL(request.url ?? "/", "http://page").pathname);
    const type = TYPES[path.extname(file)] ?? "application/octet-stream";
    const headers: Record<string, string> = { "Content-Type": type, "Cache-Control": "no-store" };
    if (type.startsWith("text/html")) headers["Content-Security-Policy"] = policy;
    response.writeHead(200, headers);
    response.end(readFileSync(file));
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address() as AddressInfo;
  return {
    url: `http://127.0.0.1:${port}`,
    close: () => new Promise((resolve) => server.close(() => resolve())),
  };
}
