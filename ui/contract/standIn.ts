// The stand-in vault behind the native command layer: the stand-in daemon on a socket in a home of
// its own, and the headless invoke tool (WENVARA_INVOKE) running page commands against it.
import { spawn, spawnSync, type ChildProcess } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { isUiIpcError } from "../src/lib/errors";

const VAULT_DAEMON = fileURLToPath(new URL("../../tests/fake_daemon/vault_daemon.py", import.meta.url));
const SAMPLE_VAULT = fileURLToPath(new URL("../../tests/fake_daemon/sample_vault.json", import.meta.url));
const TOOL_DIR = fileURLToPath(new URL("../../tests/fake_daemon/bin", import.meta.url));
export const PASSPHRASE = "correct horse demo";

const IMPORT_CSV = "name,url,username,password,note\nGitHub,https://github.com,octo,contract-import-value-1,\n";

export type Args = Record<string, unknown>;

/** The form of the stand-in's records and replies (see tests/fake_daemon/vaultd/reply_forms.py). */
export type ReplyForm = "shipped" | "fullest" | "minimal";

export interface Answer {
  ok: boolean;
  value: unknown;
}

export interface StandIn {
  home: string;
  /** Runs the steps in one native process; the answer of each, in order. */
  invokeAll(steps: { command: string; args: Args }[]): Answer[];
  /** One command's answer; throws when it fails. */
  invoke(command: string, args: Args): unknown;
  stop(): Promise<void>;
}

function required(name: string): string {
  const value = process.env[name];
  if (!value) throw new Error(`${name} must name the built wenvara-invoke (build/dev/bin/wenvara-invoke)`);
  return path.resolve(value);
}

/** The stand-in home: an export to import, and one browser with the native helper's manifest. */
function seedHome(dir: string) {
  mkdirSync(path.join(dir, "backups"));
  writeFileSync(path.join(dir, "export.csv"), IMPORT_CSV);
  writeFileSync(path.join(dir, "unpreviewed.csv"), IMPORT_CSV);
  const hosts = path.join(dir, "Library", "Application Support", "Google", "Chrome", "NativeMessagingHosts");
  mkdirSync(hosts, { recursive: true });
  writeFileSync(
    path.join(hosts, "org.wenvara.browser_host.json"),
    JSON.stringify({ name: "org.wenvara.browser_host", path: path.join(dir, "browser-host"), type: "stdio", allowed_origins: [] }),
  );
}

/** Starts the stand-in vault with its replies in `form`, unlocked. */
export async function startStandIn(form: ReplyForm = "shipped"): Promise<StandIn> {
  const invokeTool = required("WENVARA_INVOKE");
  const home = mkdtempSync(path.join(tmpdir(), "wenvara-contract-"));
  seedHome(home);
  const socket = path.join(home, "tovrik.sock");
  // The stand-in tovrik tool answers the doctor report and agent wiring.
  const env = { ...process.env, HOME: home, TOVRIK_SOCKET: socket, PATH: `${TOOL_DIR}${path.delimiter}${process.env.PATH ?? ""}` };
  const daemon: ChildProcess = spawn(
    "python3",
    [VAULT_DAEMON, socket, "--vault", SAMPLE_VAULT, "--backup-dir", path.join(home, "backups"), "--replies", form],
    { env, stdio: ["ignore", "pipe", "inherit"] },
  );
  await new Promise<void>((resolve, reject) => {
    let seen = "";
    daemon.stdout?.on("data", (chunk: Buffer) => {
      seen += chunk.toString();
      if (seen.split("\n").includes("ready")) resolve();
    });
    daemon.once("exit", (code) => reject(new Error(`the stand-in vault ended (${code}) before it was ready`)));
  });

  const invokeAll = (steps: { command: string; args: Args }[]): Answer[] => {
    const words = steps.flatMap((s, i) => [...(i > 0 ? ["--"] : []), s.command, JSON.stringify(s.args)]);
    const run = spawnSync(invokeTool, words, { env, encoding: "utf8" });
    if (run.error) throw run.error;
    const lines = run.stdout.trim().split("\n");
    if (lines.length !== steps.length) throw new Error(`${steps.map((s) => s.command).join(" -- ")}: ${run.stdout}${run.stderr}`);
    // Only the last step's exit code is known; the others are told apart by the error shape.
    return lines.map((line, i) => {
      const value = JSON.parse(line) as unknown;
      const ok = i === lines.length - 1 ? run.status === 0 : !isUiIpcError(value);
      return { ok, value };
    });
  };
  const invoke = (command: string, args: Args): unknown => {
    const [answer] = invokeAll([{ command, args }]);
    if (!answer?.ok) throw new Error(`${command} failed natively: ${JSON.stringify(answer?.value)}`);
    return answer.value;
  };
  const stop = async () => {
    if (daemon.exitCode === null && daemon.signalCode === null) {
      await new Promise<void>((resolve) => {
        daemon.once("exit", () => resolve());
        daemon.kill("SIGTERM");
      });
    }
    rmSync(home, { recursive: true, force: true });
  };
  try {
    invoke("vault_unlock", { passphrase: PASSPHRASE, useTouchid: false });
  } catch (error) {
    await stop();
    throw error;
  }
  return { home, invokeAll, invoke, stop };
}
