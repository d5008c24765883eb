import { cleanup } from "@testing-library/react";
import { afterEach } from "vitest";
import { installDialogPolyfill } from "./dialogPolyfill";

installDialogPolyfill();

// jsdom lays nothing out and has no scrolling into view; lists that keep their selection in view call it.
if (typeof Element.prototype.scrollIntoView !== "function") Element.prototype.scrollIntoView = () => undefined;

afterEach(() => {
  cleanup();
  delete window.__WENVARA__;
  window.location.hash = "";
});
