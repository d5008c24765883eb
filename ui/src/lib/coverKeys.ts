// The keys of a window under its lock cover. Each key is stopped on the window as it starts, by a
// listener registered before any of the page's, so no handler behind the cover hears it: neither
// the window's nor the document's, capturing or not. A key pressed in the cover does its default
// there (typing, a press) and goes to the cover's own handler; one aimed anywhere else does nothing.
//
// An unlock made elsewhere (the tray, Quick Access, another client) finds the user typing the
// passphrase: the cover stays, blank, and takes every key until the typing has stopped for a
// while, so none of it reaches what the cover gives back.
import { useSyncExternalStore } from "react";

/** How long no key is pressed before the typing counts as stopped. */
export const TYPING_QUIET_MS = 800;

const KEY_EVENTS = ["keydown", "keypress", "keyup"] as const;

interface Cover {
  element: HTMLElement;
  onKey: (event: KeyboardEvent) => void;
}

let cover: Cover | null = null;
let installed = false;
/** Set by the cover's own unlock form: the unlock that follows is the user's, made here. */
let ownUnlock = false;
let holding = false;
let quietTimer: ReturnType<typeof setTimeout> | null = null;
const listeners = new Set<() => void>();

function onKeyEvent(event: KeyboardEvent): void {
  if (cover === null) return;
  event.stopImmediatePropagation();
  const inside = event.target instanceof Node && cover.element.contains(event.target);
  if (holding || !inside) {
    event.preventDefault();
    if (holding && event.type === "keydown") waitForQuiet();
    return;
  }
  if (event.type === "keydown") cover.onKey(event);
}

/** Puts the window's key stop first among its listeners; call before the page adds any. */
export function installCoverKeys(): void {
  if (installed) return;
  installed = true;
  for (const type of KEY_EVENTS) window.addEventListener(type, onKeyEvent, true);
}

/**
 * Gives every key to `element` (the lock cover) and `onKey` until the returned function is
 * called: nothing else on the page hears one meanwhile.
 */
export function coverTakesKeys(element: HTMLElement, onKey: (event: KeyboardEvent) => void): () => void {
  installCoverKeys();
  const own: Cover = { element, onKey };
  cover = own;
  return () => {
    if (cover !== own) return;
    cover = null;
    ownUnlock = false;
    setHolding(false);
  };
}

/**
 * The cover's own form is unlocking the vault (true, from the moment it sends), or failed to
 * (false): the unlock the page hears of meanwhile is the user's, made here.
 */
export function noteOwnUnlock(pending: boolean): void {
  ownUnlock = pending;
}

/**
 * The vault's state says unlocked after a known lock. Unless the cover's own form did it, the
 * cover holds the page and its keys until the user's typing stops.
 */
export function unlockHeard(): void {
  const own = ownUnlock;
  ownUnlock = false;
  if (cover === null || own) return;
  setHolding(true);
  waitForQuiet();
}

function waitForQuiet(): void {
  if (quietTimer !== null) clearTimeout(quietTimer);
  quietTimer = setTimeout(() => {
    quietTimer = null;
    setHolding(false);
  }, TYPING_QUIET_MS);
}

function setHolding(next: boolean): void {
  if (!next && quietTimer !== null) {
    clearTimeout(quietTimer);
    quietTimer = null;
  }
  if (holding === next) return;
  holding = next;
  for (const listener of listeners) listener();
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** True while the cover holds the page after an unlock made elsewhere, until the typing stops. */
export function useCoverHeldForTyping(): boolean {
  return useSyncExternalStore(
    subscribe,
    () => holding,
    () => false,
  );
}
