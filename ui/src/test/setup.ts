import { cleanup } from "@testing-library/react";
import { afterEach, beforeEach } from "vitest";
import { installFocusKeeper } from "../lib/focusKeeper";
import { installDialogPolyfill } from "./dialogPolyfill";

installDialogPolyfill();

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
