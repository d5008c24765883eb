import { useEffect } from "react";

// Screens with planted faults of the kind the leftover check looks for, and one without.

/** Forgets its focus listener, its interval, a long timeout and its bridge listener. */
export function LeakyScreen() {
  useEffect(() => {
    const onFocus = () => undefined;
    window.addEventListener("focus", onFocus);
    document.addEventListener("visibilitychange", onFocus);
    setInterval(onFocus, 1000);
    setTimeout(onFocus, 60_000);
    void window.__WENVARA__?.listen("vault-changed", onFocus);
    return () => {
      document.removeEventListener("visibilitychange", onFocus);
    };
  }, []);
  return null;
}

/** Takes back everything, the bridge listener too when its promise answers after the screen went. */
export function TidyScreen() {
  useEffect(() => {
    const onFocus = () => undefined;
    window.addEventListener("focus", onFocus, { capture: true });
    const timer = setInterval(onFocus, 1000);
    const later = setTimeout(onFocus, 60_000);
    setTimeout(onFocus, 0);
    let unlisten: (() => void) | null = null;
    let gone = false;
    void window.__WENVARA__?.listen("vault-changed", onFocus).then((stop) => {
      if (gone) stop();
      else unlisten = stop;
    });
    return () => {
      gone = true;
      window.removeEventListener("focus", onFocus, { capture: true });
      clearInterval(timer);
      clearTimeout(later);
      unlisten?.();
    };
  }, []);
  return null;
}
