// Reading the values a failed command rejects with: the native error object
// {code, kind, message}, a plain text from the bridge itself, or anything else.

export type UiIpcErrorKind =
  | "not_reachable"
  | "daemon"
  | "biometrics"
  | "keystore"
  | "unexpected_response"
  | "local";

export interface UiIpcError {
  code: string;
  kind: string;
  message: string;
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null;
}

function nonEmptyText(value: unknown): value is string {
  return typeof value === "string" && value !== "";
}

export function isUiIpcError(value: unknown): value is UiIpcError {
  return (
    isRecord(value) &&
    typeof value.kind === "string" &&
    typeof value.code === "string" &&
    typeof value.message === "string"
  );
}

/** A locked vault is a state the screens show, not a failure. */
export function isLockedError(value: unknown): boolean {
  if (!isRecord(value)) return false;
  if (value.code === "locked") return true;
  const daemon = value.Daemon;
  return isRecord(daemon) && daemon.code === "locked";
}

function codeAndMessage(code: unknown, message: string): string {
  return nonEmptyText(code) ? `${code}: ${message}` : message;
}

function singleKeyText(key: string, inner: unknown): string | null {
  if (key === "Daemon" && isRecord(inner) && nonEmptyText(inner.message)) {
    if (inner.code === "locked") return "Vault is locked — unlock to continue.";
    return codeAndMessage(inner.code, inner.message);
  }
  if (key === "NotReachable" && isRecord(inner)) {
    const parts = ["daemon not reachable:"];
    if (nonEmptyText(inner.reason)) parts.push(inner.reason);
    if (nonEmptyText(inner.path)) parts.push(`(${inner.path})`);
    return parts.length > 1 ? parts.join(" ") : "daemon not reachable";
  }
  if (isRecord(inner) && nonEmptyText(inner.message)) return inner.message;
  return null;
}

/** The one-line text of any rejection value. */
export function errorText(value: unknown): string {
  if (value === null || value === undefined) return "Unknown error";
  if (typeof value === "string") return value;
  if (value instanceof Error) return value.message !== "" ? value.message : String(value);
  if (isRecord(value)) {
    if (nonEmptyText(value.message)) return codeAndMessage(value.code, value.message);
    const keys = Object.keys(value);
    if (keys.length === 1) {
      const key = keys[0] as string;
      const inner = value[key];
      if (isRecord(inner)) {
        const text = singleKeyText(key, inner);
        if (text !== null) return text;
      }
      return key === "UnexpectedResponse" ? "daemon returned an unexpected response" : key;
    }
  }
  try {
    const json = JSON.stringify(value);
    if (json === undefined || json === "" || json === "{}") return "Unknown error";
    return json;
  } catch {
    return "Unknown error";
  }
}
