import type {} from "../src/test/browserFake";
import { describe, expect, it } from "vitest";
import { journeyHarness } from "./harness";
import { SCREEN_ROUTES } from "./screenRoutes";
import { screenSettled, walkControls } from "./tabWalk";

// Shift+Tab reaches every control Tab reaches, in the reverse order, on every screen and at both
// widths: a control shown only while its neighbour has the focus is one Tab reaches from that
// neighbour and Shift+Tab from the control after it never does.

const journeys = journeyHarness();

describe.each([1280, 767])("at %i px", (width) => {
  it.each(SCREEN_ROUTES)("Shift+Tab reaches what Tab reaches on %s, the other way round", async (route) => {
    const { page } = await journeys.open(route, {
      fake: { locked: false, fixture: { approvals: [], revealRequests: [] } },
      beforeLoad: (p) => p.setViewportSize({ width, height: 860 }),
    });
    await screenSettled(page);
    const forward = await walkControls(page, "Tab");
    const backward = await walkControls(page, "Shift+Tab");
    expect(forward.length).toBeGreaterThan(3);
    expect(backward).toEqual([...forward].reverse());
  });
});
