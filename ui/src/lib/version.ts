import { useEffect, useState } from "react";
import { hasBridge } from "./bridge";

export const BUILD_VERSION: string = __APP_VERSION__;

/** The shell's version when the page runs inside it, else the version the page was built with. */
export async function loadVersion(): Promise<string> {
  if (!hasBridge()) return BUILD_VERSION;
  try {
    const { getVersion } = await import("../app");
    return await getVersion();
  } catch {
    return BUILD_VERSION;
  }
}

/** The shell's version, or null when it cannot be had; for screens that must not show a guess. */
export async function loadShellVersion(): Promise<string | null> {
  if (!hasBridge()) return null;
  try {
    const { getVersion } = await import("../app");
    const version = await getVersion();
    return typeof version === "string" && version !== "" ? version : null;
  } catch {
    return null;
  }
}

export function useVersion(): string | null {
  const [version, setVersion] = useState<string | null>(null);
  useEffect(() => {
    let live = true;
    void loadVersion().then((v) => {
      if (live) setVersion(v);
    });
    return () => {
      live = false;
    };
  }, []);
  return version;
}
