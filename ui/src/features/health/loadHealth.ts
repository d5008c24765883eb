// One load of the health page: seven reads at once. Only the secrets, the scan and the rotation
// list can fail it; the other four fall back to nothing.
import {
  breachLast,
  getUserConfig,
  listSecrets,
  rotationDue,
  secretHealthScan,
  secretStrengthReport,
  spaceList,
} from "../../lib/commands";
import type { BreachSnapshot, Finding, SecretMeta, StrengthReport } from "../../lib/types";
import { ROTATION_WINDOW_DAYS } from "./healthModel";

export const HEALTH_INTERVAL_MS = 30_000;

export interface HealthData {
  secrets: SecretMeta[];
  findings: Finding[];
  rotation: SecretMeta[];
  spaceMembership: Set<string> | null;
  /** The scan's number of secrets checked. */
  checked: number;
  strength: StrengthReport | null;
  breachEnabled: boolean;
}

export interface HealthLoad {
  data: HealthData;
  snapshot: BreachSnapshot | null;
}

const orNull = <T>(promise: Promise<T>): Promise<T | null> => promise.catch(() => null);

export async function loadHealth(): Promise<HealthLoad> {
  const [secrets, scan, rotation, spaces, strength, config, snapshot] = await Promise.all([
    listSecrets({ scope: null }),
    secretHealthScan(),
    rotationDue({ withinDays: ROTATION_WINDOW_DAYS }),
    spaceList().catch(() => []),
    orNull(secretStrengthReport()),
    orNull(getUserConfig()),
    orNull(breachLast()),
  ]);
  const spaceMembership = spaces.length === 0 ? null : new Set(spaces.flatMap((entry) => entry.members));
  return {
    data: {
      secrets,
      findings: scan.findings,
      rotation,
      spaceMembership,
      checked: scan.checked,
      strength,
      breachEnabled: config?.breach_check_enabled === true,
    },
    snapshot,
  };
}
