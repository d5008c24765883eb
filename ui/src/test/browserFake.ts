// The fake native bridge as a script for browser journeys: installed before the page's own
// scripts run, and reachable by the journey as `window.__WENVARA_FAKE__`.
import { createFakeBridge, type FakeBridge, type FakeOptions } from "./fakeBridge";

declare global {
  interface Window {
    __WENVARA_FAKE__?: FakeBridge;
    __WENVARA_FAKE_OPTIONS__?: FakeOptions;
  }
}

const fake = createFakeBridge(window.__WENVARA_FAKE_OPTIONS__ ?? {});
window.__WENVARA__ = fake;
window.__WENVARA_FAKE__ = fake;
