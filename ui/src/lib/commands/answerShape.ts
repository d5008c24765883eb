// What each answer must look like before a screen reads it. A reply of another shape (null where
// a record was due, a text for a list) would otherwise throw deep inside a screen's success path
// and leave its control busy. Only the members the page reads are checked, and members the native
// side leaves out when empty may be absent; anything else in an answer passes unread.

/** Tells whether a value has the shape the page reads. */
export type Shape = (value: unknown) => boolean;

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

export const text: Shape = (value) => typeof value === "string";
export const num: Shape = (value) => typeof value === "number" && Number.isFinite(value);
export const bool: Shape = (value) => typeof value === "boolean";
/** A value the page does not read (the null of a command without a result included): anything passes. */
export const unread: Shape = () => true;

export function nullable(shape: Shape): Shape {
  return (value) => value === null || shape(value);
}

/** A member the native side leaves out when empty: absent or null, else of `shape`. */
export function optional(shape: Shape): Shape {
  return (value) => value === undefined || value === null || shape(value);
}

export function listOf(shape: Shape): Shape {
  return (value) => Array.isArray(value) && value.every(shape);
}

/** A record whose keys are data (a name to its count). */
export function mapOf(shape: Shape): Shape {
  return (value) => isRecord(value) && Object.values(value).every(shape);
}

/** A record with at least these members, each of its shape; other members are not read. */
export function record(members: Record<string, Shape>): Shape {
  const entries = Object.entries(members);
  return (value) => isRecord(value) && entries.every(([key, shape]) => shape(value[key]));
}

/**
 * A record whose members depend on its `tag` member (a text): a known tag's members are checked
 * as `record` checks them; a tag the page does not know is read by its tag alone.
 */
export function tagged(tag: string, variants: Record<string, Record<string, Shape>>): Shape {
  const checks = new Map(Object.entries(variants).map(([name, members]) => [name, record(members)]));
  return (value) => {
    if (!isRecord(value) || typeof value[tag] !== "string") return false;
    const check = checks.get(value[tag]);
    return check === undefined || check(value);
  };
}
