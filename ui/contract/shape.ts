// Compares the shape of two answers to the same command: the native one and the fake bridge's.
// Values differ (the fake has its own fixture); keys and value types must not.

type Kind = "string" | "number" | "boolean" | "array" | "object";

function kindOf(value: unknown): Kind | null {
  if (value === null || value === undefined) return null;
  if (Array.isArray(value)) return "array";
  const kind = typeof value;
  if (kind === "string" || kind === "number" || kind === "boolean" || kind === "object") return kind;
  throw new Error(`not a JSON value: ${kind}`);
}

function isNone(value: unknown): boolean {
  return value === null || (Array.isArray(value) && value.length === 0);
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return kindOf(value) === "object";
}

/**
 * Places in answers, each written as the command's name followed by `.key` for a member and `[]`
 * for the elements of a list: `list_secrets[].inventory.usages[].env`.
 */
export type Paths = ReadonlySet<string>;

export interface ShapeRules {
  /**
   * Keys the native side writes only when they have a value. Absent from every native sample, they
   * may still appear in the fake, and the fake may leave them out where the native side had them.
   */
  optional?: Paths;
  /**
   * Places where the native side gives only null, or lists without elements, because the stand-in
   * vault cannot give a value there; the fake's values are not compared at or below them.
   */
  unfilled?: Paths;
  /** Records whose keys are data (a name to its count): their values compare as a list's elements, at `path{}`. */
  maps?: Paths;
  /**
   * Places where the native side gives null at times, though no native sample shows it: the fake
   * may give null there. Anywhere else a fake null where the native side gives a value is a shape
   * the page never meets in the program.
   */
  nullable?: Paths;
}

/**
 * The differences between the native samples and the fake samples of one place in an answer
 * (`path`). Every sample of a side is one value found at that place: the elements of arrays are
 * pooled, so elements compare by their shape, whatever their number and order. Null or absent
 * on both sides says nothing and passes. A native null or empty list against a fake value is a
 * difference unless the place is listed as unfilled: the fake's type there was never compared.
 * A fake null against native values alone is a difference at any depth, a list's elements
 * included, unless the place is listed as nullable.
 */
export function shapeDifferences(native: unknown[], fake: unknown[], path: string, rules: ShapeRules = {}): string[] {
  const nativeValues = native.filter((v) => kindOf(v) !== null);
  const fakeValues = fake.filter((v) => kindOf(v) !== null);
  if (nativeValues.length === 0 && fakeValues.length === 0) return [];
  if (rules.unfilled?.has(path)) return [];
  const nativeKinds = new Set(nativeValues.map(kindOf));
  const fakeKinds = [...new Set(fakeValues.map(kindOf))];
  if (nativeValues.length === 0) {
    return [`${path}: the native side gives no value to compare with the fake's ${fakeKinds.join(", ")}`];
  }
  const problems: string[] = [];
  const nativeGivesNull = nativeValues.length < native.length;
  if (fakeValues.length < fake.length && !nativeGivesNull && !rules.nullable?.has(path)) {
    problems.push(`${path}: the fake gives null where the native side always gives ${[...nativeKinds].join(", ")}`);
  }
  if (fakeValues.length === 0) return problems;
  const invented = fakeKinds.filter((k) => !nativeKinds.has(k));
  if (invented.length > 0) return [...problems, `${path}: the fake gives ${invented.join(", ")} where the native side gives ${[...nativeKinds].join(", ")}`];

  const arrays = (values: unknown[]) => values.filter(Array.isArray).flat();
  if (nativeKinds.has("array")) problems.push(...shapeDifferences(arrays(nativeValues), arrays(fakeValues), `${path}[]`, rules));

  const nativeRecords = nativeValues.filter(isRecord);
  const fakeRecords = fakeValues.filter(isRecord);
  if (rules.maps?.has(path)) {
    const members = (records: Record<string, unknown>[]) => records.flatMap((r) => Object.values(r));
    return [...problems, ...shapeDifferences(members(nativeRecords), members(fakeRecords), `${path}{}`, rules)];
  }
  if (nativeRecords.length > 0 && fakeRecords.length > 0) {
    const keys = new Set([...nativeRecords, ...fakeRecords].flatMap((r) => Object.keys(r)));
    for (const key of [...keys].sort()) {
      const at = `${path}.${key}`;
      const nativeHas = nativeRecords.filter((r) => Object.hasOwn(r, key)).length;
      const fakeMisses = fakeRecords.filter((r) => !Object.hasOwn(r, key)).length;
      if (rules.optional?.has(at)) {
        // The native side leaves these out when null or empty: page code must cope with their absence.
        if (fakeRecords.some((r) => isNone(r[key]))) {
          problems.push(`${at}: the native side leaves this key out when empty; the fake writes it empty`);
          continue;
        }
      } else {
        if (nativeHas === 0) {
          problems.push(`${at}: only the fake writes this key`);
          continue;
        }
        if (nativeHas === nativeRecords.length && fakeMisses > 0) {
          problems.push(`${at}: the native side always writes this key; the fake leaves it out`);
          continue;
        }
      }
      // A key left out says nothing of its type: only the records that write it are compared.
      const nativeWith = nativeRecords.filter((r) => Object.hasOwn(r, key));
      const fakeWith = fakeRecords.filter((r) => Object.hasOwn(r, key));
      if (nativeWith.length === 0 || fakeWith.length === 0) continue;
      problems.push(...shapeDifferences(nativeWith.map((r) => r[key]), fakeWith.map((r) => r[key]), at, rules));
    }
  }
  return problems;
}

/** `keys` (paths relative to a record) under `prefix`, the place of that record in an answer. */
export function under(prefix: string, keys: readonly string[]): string[] {
  return keys.map((key) => `${prefix}${key.startsWith("[") ? "" : "."}${key}`);
}
