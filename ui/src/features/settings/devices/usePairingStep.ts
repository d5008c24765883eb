import { useState } from "react";

/** Runs one step of a pairing flow at a time: busy while it runs, its failure handed to `onError`. */
export function usePairingStep(onError: (failure: unknown) => void) {
  const [busy, setBusy] = useState(false);
  const run = async (step: () => Promise<void>) => {
    setBusy(true);
    onError(null);
    try {
      await step();
    } catch (failure) {
      onError(failure);
    } finally {
      setBusy(false);
    }
  };
  return { busy, run };
}
