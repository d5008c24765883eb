// The program a journey file drives: one program for all its journeys, and the checks it makes
// after each of them. The focus after every key and click is checked by the harness itself.
import { afterAll, afterEach, beforeAll, expect } from "vitest";
import { accessibilityFaults, expectFocusKept, pageFaults, startProgram, unlock, type Program } from "./harness";

export interface JourneyChecks {
  /** Unlocked before the first journey; true unless said. */
  unlocked?: boolean;
  /** The focus after the journey's last key. */
  lastKey?: boolean;
  accessibility?: boolean;
  pageFaults?: boolean;
}

/** Starts the program before the file's journeys (handing it to `started`) and stops it after them. */
export function programForJourneys(started: (program: Program) => void, checks: JourneyChecks = {}): void {
  let program: Program | undefined;
  beforeAll(async () => {
    program = await startProgram();
    started(program);
    if (checks.unlocked ?? true) await unlock(program.driver);
  });
  afterAll(async () => {
    await program?.stop();
  });
  afterEach(async () => {
    if (!program) return;
    if (checks.lastKey) await expectFocusKept(program.driver, "the journey's last key");
    if (checks.accessibility) expect(await accessibilityFaults(program.driver)).toEqual([]);
    if (checks.pageFaults) expect(await pageFaults(program.driver)).toEqual([]);
  });
}
