// The fake's answers for the shell's file dialogs and path service, imports of other password
// managers and backups. Files are kept in the fake: every export path reads as IMPORT_ITEMS except
// a large export's (see `largeExportPath`), a backup written to a path can be read back from it,
// and BACKUP_FIXTURE is there from the start.
import type { ImportFormat, ImportPlanRow, ImportPreviewItem, SecretMeta } from "../lib/types";
import type { FakeBridge, FakeError, Handler } from "./fakeBridge";

export const DOWNLOADS = "/home/dev/Downloads";
export const IMPORT_TAG = "imported-2026-03-10";

/** An export of another password manager: a new login, a name the vault holds, and a note. */
export const IMPORT_ITEMS: readonly ImportPreviewItem[] = [
  {
    index: 0,
    name: "GITHUB_LOGIN",
    title: "GitHub",
    kind: "login",
    fields: [
      { slug: "username", kind: "text", label: null },
      { slug: "url", kind: "url", label: "Website" },
      { slug: "otp", kind: "totp", label: null },
      { slug: "recovery", kind: "note", label: "Recovery codes" },
      { slug: "email", kind: "email", label: null },
    ],
    tags: [],
    urls: ["https://github.com"],
    folder: "Dev",
    conflict: "none",
  },
  { index: 1, name: "DATABASE_URL", title: "Prod database", kind: "database", fields: [], tags: [], urls: [], folder: null, conflict: "none" },
  { index: 2, name: "WIFI_HOME", title: "Home Wi-Fi", kind: "wifi", fields: [{ slug: "ssid", kind: "text", label: null }], tags: [], urls: [], folder: null, conflict: "none" },
];

const LARGE_EXPORT = /\/logins-(\d+)\.json$/;

/** The path of an export that reads as `count` logins (see `largeExportItems`). */
export function largeExportPath(count: number): string {
  return `${DOWNLOADS}/logins-${count}.json`;
}

/** `count` logins as a password manager exports them: each with seven fields and two addresses. */
export function largeExportItems(count: number): ImportPreviewItem[] {
  return Array.from({ length: count }, (_, index) => ({
    index,
    name: `SITE_${index}_LOGIN`,
    title: `Site ${index}`,
    kind: "login",
    fields: [
      { slug: "username", kind: "text", label: null },
      { slug: "password", kind: "password", label: null },
      { slug: "url", kind: "url", label: "Website" },
      { slug: "otp", kind: "totp", label: null },
      { slug: "email", kind: "email", label: null },
      { slug: "recovery", kind: "note", label: "Recovery codes" },
      { slug: "pin", kind: "password", label: "PIN" },
    ],
    tags: [],
    urls: [`https://site-${index}.example.com/login`, `https://m.site-${index}.example.com`],
    folder: index % 3 === 0 ? "Personal" : null,
    conflict: "none",
  }));
}

export const BACKUP_FIXTURE = {
  path: "/home/dev/Backups/wenvara-20260301.wvbackup",
  passphrase: "backup-fixture-passphrase",
  names: ["stripe/live-key", "RESTORED_KEY"],
};

function fail(code: string, message: string, kind = "local"): FakeError {
  return { code, kind, message };
}

function formatOf(path: string, asked: unknown): ImportFormat {
  if (typeof asked === "string") return asked as ImportFormat;
  if (path.endsWith(".1pux")) return "1pux";
  if (path.endsWith(".json")) return "bitwarden_json";
  return "chrome_csv";
}

function importedSecret(name: string, item: ImportPreviewItem): SecretMeta {
  return {
    name,
    kind: item.kind,
    scope: null,
    created_at: "2026-03-10T12:00:00Z",
    purpose: null,
    tags: [IMPORT_TAG],
    notes: null,
    env: null,
    tier: null,
    rotation: null,
    deleted_at: null,
    purge_after: null,
    last_used_at: null,
    never_reveal: false,
    approval: "never",
    allowed_paths: [],
  };
}

export function addImportHandlers(h: Map<string, Handler>): void {
  const previewed = new Set<string>();
  const largeExports = new Map<number, ImportPreviewItem[]>();
  const exportItems = (path: string): readonly ImportPreviewItem[] => {
    const count = LARGE_EXPORT.exec(path)?.[1];
    if (count === undefined) return IMPORT_ITEMS;
    const size = Number(count);
    const items = largeExports.get(size) ?? largeExportItems(size);
    largeExports.set(size, items);
    return items;
  };
  const backups = new Map<string, { passphrase: string; names: string[] }>([
    [BACKUP_FIXTURE.path, { passphrase: BACKUP_FIXTURE.passphrase, names: BACKUP_FIXTURE.names }],
  ]);
  const liveNames = (f: FakeBridge) => new Set(f.state.secrets.map((s) => s.name));
  const deletedNames = (f: FakeBridge) => new Set(f.state.deleted.map((s) => s.name));

  // The user cancels every dialog unless a test chooses a file.
  h.set("plugin:dialog|open", () => null);
  h.set("plugin:dialog|save", () => null);
  h.set("plugin:path|resolve_directory", (args) => {
    if (args.directory === 7) return DOWNLOADS;
    throw `unknown base directory ${String(args.directory)}`;
  });
  h.set("plugin:path|join", (args) => (args.paths as string[]).join("/").replace(/\/+/g, "/"));

  h.set("import_preview", (args, f) => {
    const path = String(args.path);
    previewed.add(path);
    const live = liveNames(f);
    const deleted = deletedNames(f);
    const items = exportItems(path).map((item) => ({
      ...item,
      conflict: live.has(item.name) ? "exists" : deleted.has(item.name) ? "trashed" : "none",
    }));
    return {
      format_detected: formatOf(path, args.format),
      source: path,
      items,
      skipped: [{ title: "Passkey for example.com", reason: "passkeys are not supported" }],
      counts: {
        total: items.length,
        conflicts: items.filter((i) => i.conflict !== "none").length,
        unsupported: 1,
        by_kind: {},
      },
      import_tag: IMPORT_TAG,
    };
  });

  h.set("import_commit", (args, f) => {
    const path = String(args.path);
    if (!previewed.has(path)) throw fail("import_not_previewed", "preview this file before importing it");
    const exported = exportItems(path);
    if (args.expectedCount !== exported.length) {
      throw fail("import_file_changed", "the file changed since it was previewed; preview it again");
    }
    const report = { added: 0, updated: 0, skipped: 0, failed: [] as { name: string; code: string }[], tag: IMPORT_TAG };
    const used = new Set<string>();
    // The vault's names before the import: a name this import adds is in `used` from then on.
    const live = liveNames(f);
    const deleted = deletedNames(f);
    for (const row of args.plan as ImportPlanRow[]) {
      const item = exported[row.index];
      if (!item) continue;
      if (row.action === "skip") {
        report.skipped++;
        continue;
      }
      const name = row.name_override?.trim() ?? item.name;
      const failure = (code: string) => report.failed.push({ name, code });
      if (!/^[A-Z][A-Z0-9_]*$/.test(name)) failure("invalid_name");
      else if (used.has(name)) failure("duplicate_name");
      else if (row.action === "add") {
        used.add(name);
        if (live.has(name) || deleted.has(name)) failure("already_exists");
        else {
          f.state.secrets.push(importedSecret(name, item));
          report.added++;
        }
      } else {
        used.add(name);
        const target = f.state.secrets.find((s) => s.name === name);
        if (!target) failure("not_found");
        else {
          if (!target.tags.includes(IMPORT_TAG)) target.tags.push(IMPORT_TAG);
          report.updated++;
        }
      }
    }
    return report;
  });

  h.set("import_shred_file", (args) => {
    previewed.delete(String(args.path));
    return null;
  });

  h.set("backup_export", (args, f) => {
    const dest = String(args.dest);
    if (dest === "") throw fail("bad_request", "the backup destination cannot be empty", "daemon");
    if (backups.has(dest) && args.force !== true) throw fail("already_exists", `${dest} already exists`, "daemon");
    backups.set(dest, { passphrase: String(args.backupPassphrase), names: f.state.secrets.map((s) => s.name) });
    return null;
  });

  h.set("backup_import", (args, f) => {
    const backup = backups.get(String(args.src));
    if (!backup) throw fail("not_found", `no backup at ${String(args.src)}`, "daemon");
    if (backup.passphrase !== args.backupPassphrase) throw fail("bad_passphrase", "wrong backup passphrase", "daemon");
    const live = liveNames(f);
    const clashes = backup.names.filter((name) => live.has(name));
    if (clashes.length > 0 && args.onConflict === "fail") {
      throw fail("already_exists", `${clashes.length} secrets already exist: ${clashes.join(", ")}`, "daemon");
    }
    const report = { added: 0, overwritten: 0, skipped: 0 };
    for (const name of backup.names) {
      if (!live.has(name)) {
        f.state.secrets.push({ ...importedSecret(name, IMPORT_ITEMS[0] as ImportPreviewItem), tags: [] });
        report.added++;
      } else if (args.onConflict === "skip") report.skipped++;
      else report.overwritten++;
    }
    return report;
  });

  h.set("rotate_passphrase", (args, f) => {
    if (args.newPassphrase === "") throw fail("bad_request", "the new passphrase cannot be empty", "daemon");
    f.state.passphrase = String(args.newPassphrase);
    f.state.locked = true;
    return null;
  });
}
