import { cleanup } from "@testing-library/react";
import { afterEach } from "vitest";
import { installDialogPolyfill } from "./dialogPolyfill";

installDialogPolyfill();

afterEach(() => {
  cleanup();
  delete window.__WENVARA__;
  window.location.hash = "";
});
