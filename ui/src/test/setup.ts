import { cleanup, configure } from "@testing-library/react";
import { afterEach, beforeEach } from "vitest";
import { installCoverKeys } from "../lib/coverKeys";
import { installFocusKeeper } from "../lib/focusKeeper";
import { installDialogPolyfill } from "./dialogPolyfill";

installDialogPolyfill();
// As at boot: the lock cover's key stop before any listener of the page.
installCoverKeys();

// `findBy…` and `waitFor` wait for what a busy machine takes to draw a screen: on a machine shared
// by parallel builds a screen can take many times its idle time, beyond their one-second default.
// The bound stays below the tests' own (vite.config.ts), so a wait that runs out says what it
// waited for.
configure({ asyncUtilTimeout: 15_000 });

// jsdom lays nothing out and has no scrolling into view; lists that keep their selection in view call it.
if (typeof Element.prototype.scrollIntoView !== "function") Element.prototype.scrollIntoView = () => undefined;

// The page keeps the focus's place from boot; each test starts with none kept.
let stopFocusKeeper: () => void = () => undefined;
beforeEach(() => {
  stopFocusKeeper = installFocusKeeper();
});

afterEach(() => {
  cleanup();
  stopFocusKeeper();
  delete window.__WENVARA__;
  window.location.hash = "";
});
