// The one place where the shared secrets pieces (quick search, favourites, error texts, theme
// flip) reach the command layer, the vault status and the theme store. Everything they need from
// those modules is named here, so the pieces and their tests depend on this file alone.
import { createContext, useContext } from "react";
import { invoke } from "../bridge";
import type { SecretMeta } from "./types/secret";

export function listSecrets(): Promise<SecretMeta[]> {
  return invoke<SecretMeta[]>("list_secrets", { scope: null });
}

export function setSecretPinned(name: string, pinned: boolean): Promise<SecretMeta> {
  return invoke<SecretMeta>("set_secret_pinned", { name, pinned });
}

/** The one-line text of any rejection value. */
export function errorText(error: unknown): string {
  if (error === null || error === undefined) return "Unknown error";
  if (typeof error === "string") return error;
  if (error instanceof Error) return error.message || String(error);
  if (typeof error === "object") {
    const { code, message } = error as { code?: unknown; message?: unknown };
    if (typeof message === "string" && message !== "") {
      return typeof code === "string" && code !== "" ? `${code}: ${message}` : message;
    }
  }
  try {
    const json = JSON.stringify(error);
    return json && json !== "{}" ? json : "Unknown error";
  } catch {
    return "Unknown error";
  }
}

export interface VaultStatus {
  protocol_version: number;
  unlocked: boolean;
  vault_path: string;
  daemon_reachable: boolean;
  outdated_daemon: boolean;
}

export interface VaultStatusValue {
  status: VaultStatus | null;
  locked: boolean;
  stale: boolean;
}

const VaultStatusContext = createContext<VaultStatusValue>({ status: null, locked: true, stale: false });

export function useVaultStatus(): VaultStatusValue {
  return useContext(VaultStatusContext);
}

export type ThemePref = "light" | "dark" | "system";

const themeKey = "wenvara.theme";

export function readThemePref(): ThemePref {
  let stored: string | null = null;
  try {
    stored = localStorage.getItem(themeKey);
  } catch {
    // Storage may be unavailable; the preference then reads as "system".
  }
  return stored === "light" || stored === "dark" ? stored : "system";
}

export function setThemePref(pref: ThemePref): void {
  try {
    localStorage.setItem(themeKey, pref);
  } catch {
    // The window still applies the choice.
  }
  const light = pref === "light" || (pref === "system" && window.matchMedia("(prefers-color-scheme: light)").matches);
  document.documentElement.setAttribute("data-theme", light ? "light" : "dark");
  window.dispatchEvent(new Event("wenvara:theme"));
}
