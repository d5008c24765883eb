// The audit log and its export, imports of other password managers, and backups.
import type { AuditEntry, BackupImportReport, ImportFormat, ImportPlanRow, ImportPreview, ImportReport } from "../types";
import { listOf, num, unread } from "./answerShape";
import * as a from "./answers";
import { call, flag, orNull } from "./call";

export function auditLog(args: { limit?: number; offset?: number } = {}): Promise<AuditEntry[]> {
  return call("audit_log", listOf(a.auditEntry), { limit: args.limit ?? 50, offset: args.offset ?? 0 });
}

/** Writes the newest entries to `dest`; resolves to their number. */
export function exportAudit(args: { format: "csv" | "json"; dest: string; limit?: number }): Promise<number> {
  return call("export_audit", num, { format: args.format, dest: args.dest, limit: args.limit ?? 10000 });
}

/** `format` null lets the native side detect it. */
export function importPreview(args: { path: string; format?: ImportFormat | null }): Promise<ImportPreview> {
  return call("import_preview", a.importPreview, { path: args.path, format: orNull(args.format) });
}

export function importCommit(args: {
  path: string;
  format: ImportFormat;
  expectedCount: number;
  plan: ImportPlanRow[];
}): Promise<ImportReport> {
  return call("import_commit", a.importReport, {
    path: args.path,
    format: args.format,
    expectedCount: args.expectedCount,
    plan: args.plan,
  });
}

export function importShredFile(args: { path: string }): Promise<null> {
  return call("import_shred_file", unread, { path: args.path });
}

export function backupExport(args: {
  dest: string;
  backupPassphrase: string;
  force?: boolean;
  reason: string;
}): Promise<null> {
  return call("backup_export", unread, {
    dest: args.dest,
    backupPassphrase: args.backupPassphrase,
    force: flag(args.force),
    reason: args.reason,
  });
}

export function backupImport(args: {
  src: string;
  backupPassphrase: string;
  onConflict: "fail" | "skip" | "overwrite";
  reason: string;
}): Promise<BackupImportReport> {
  return call("backup_import", a.backupImportReport, {
    src: args.src,
    backupPassphrase: args.backupPassphrase,
    onConflict: args.onConflict,
    reason: args.reason,
  });
}
