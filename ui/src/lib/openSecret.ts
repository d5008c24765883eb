import { useEffect, useRef } from "react";
import { listen, type Unlisten } from "./bridge";

export const OPEN_SECRET_EVENT = "open-secret";

/**
 * Follows the native side's request to open a secret in this window. The handler gets the
 * secret's name; empty or non-text payloads are ignored. Returns the unsubscriber, which also
 * covers a subscription that only completes after it was called.
 */
export function onOpenSecret(handler: (name: string) => void): () => void {
  let disposed = false;
  let unlisten: Unlisten | null = null;
  listen<unknown>(OPEN_SECRET_EVENT, (payload) => {
    if (!disposed && typeof payload === "string" && payload !== "") handler(payload);
  }).then(
    (stop) => {
      if (disposed) stop();
      else unlisten = stop;
    },
    () => {
      // Without the event the window simply never opens secrets on request.
    },
  );
  return () => {
    disposed = true;
    unlisten?.();
    unlisten = null;
  };
}

/** `onOpenSecret` for the lifetime of a component; the newest handler is always the one called. */
export function useOpenSecret(handler: (name: string) => void): void {
  const latest = useRef(handler);
  useEffect(() => {
    latest.current = handler;
  });
  useEffect(() => onOpenSecret((name) => latest.current(name)), []);
}

/** The route of a secret's detail page. */
export function secretPath(name: string): string {
  return `/secrets/${encodeURIComponent(name)}`;
}
