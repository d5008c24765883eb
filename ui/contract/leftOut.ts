// What the checks against the native side cannot run headless on the stand-in vault, and the
// commands the page sends, which they check against it.
import path from "node:path";
import { fileURLToPath } from "node:url";
import { pageCommands, type PageCommands } from "./pageCommands";

/** Commands the page sends that no check against the stand-in runs, and why. */
export const LEFT_OUT: Record<string, string> = {
  reveal_secret: "asks the presence check (a polkit prompt), which a headless run cannot answer",
  set_never_reveal: "asks the presence check, like reveal_secret",
  purge_secret: "asks the presence check, like reveal_secret",
  backup_export: "asks the presence check, like reveal_secret",
  backup_import: "asks the presence check, like reveal_secret (and needs a backup backup_export wrote)",
  rotate_passphrase: "changes the passphrase every later case unlocks the shared stand-in with",
  set_blur_hide_suspended: "needs the calling window, which a headless run has not",
  check_for_update: "asks the release server over the network",
  copy_sensitive_text: "writes the clipboard",
  clear_clipboard_if_ours: "clears the clipboard",
  restart_daemon: "restarts the daemon's user service",
  quit_app: "ends the program",
  browser_open_extensions_page: "starts a browser",
  browser_reveal_extension_folder: "opens the file manager",
  pair_init_start: "talks to the sync relay",
  pair_init_finish: "talks to the sync relay",
  pair_accept_start: "talks to the sync relay",
  pair_accept_finish: "talks to the sync relay",
  sync_now: "talks to the sync relay",
  restash_keychain: "writes the OS key store",
  try_auto_restash: "writes the OS key store",
  first_run_commit: "creates a vault and registers agent hooks",
  "plugin:dialog|open": "shows a file dialog on the calling window, which a headless run has not",
  "plugin:dialog|save": "shows a file dialog on the calling window, like plugin:dialog|open",
};

/**
 * Every command the page sends: through the command layer, through the bridge itself for the
 * shell's own commands and any send past the layer, and through the global the shell injects,
 * which only the bridge may touch.
 */
export function pageSends(): PageCommands {
  const src = fileURLToPath(new URL("../src/", import.meta.url));
  const bridge = path.join(src, "lib", "bridge.ts");
  return pageCommands(
    src,
    [
      { module: path.join(src, "lib", "commands", "call.ts"), name: "call" },
      { module: bridge, name: "invoke" },
    ],
    { name: "__WENVARA__", home: bridge },
  );
}
