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
 * Keys the native side writes only when they have a value, as `key` or `parent.key` (the name of
 * the member or list that holds the record, without its `[]`). Absent from every native sample,
 * they may still appear in the fake, and the fake may leave them out where the native side had them.
 */
export type OptionalKeys = ReadonlySet<string>;

function isOptional(optional: OptionalKeys, path: string, key: string): boolean {
  const parent = (path.split(".").at(-1) ?? "").replace(/(\[\])+$/, "");
  return optional.has(key) || optional.has(`${parent}.${key}`);
}

/**
 * The differences between the native samples and the fake samples of one place in an answer
 * (`path`). Every sample of a side is one value found at that place: the elements of arrays are
 * pooled, so elements compare by their shape, whatever their number and order. Null or absent
 * on either side compares with anything: it says nothing of the type.
 */
export function shapeDifferences(native: unknown[], fake: unknown[], path: string, optional: OptionalKeys = new Set()): string[] {
  const nativeValues = native.filter((v) => kindOf(v) !== null);
  const fakeValues = fake.filter((v) => kindOf(v) !== null);
  if (nativeValues.length === 0 || fakeValues.length === 0) return [];
  const nativeKinds = new Set(nativeValues.map(kindOf));
  const invented = [...new Set(fakeValues.map(kindOf))].filter((k) => !nativeKinds.has(k));
  if (invented.length > 0) return [`${path}: the fake gives ${invented.join(", ")} where the native side gives ${[...nativeKinds].join(", ")}`];

  const problems: string[] = [];
  const arrays = (values: unknown[]) => values.filter(Array.isArray).flat();
  if (nativeKinds.has("array")) problems.push(...shapeDifferences(arrays(nativeValues), arrays(fakeValues), `${path}[]`, optional));

  const nativeRecords = nativeValues.filter(isRecord);
  const fakeRecords = fakeValues.filter(isRecord);
  if (nativeRecords.length > 0 && fakeRecords.length > 0) {
    const keys = new Set([...nativeRecords, ...fakeRecords].flatMap((r) => Object.keys(r)));
    for (const key of [...keys].sort()) {
      const at = `${path}.${key}`;
      const nativeHas = nativeRecords.filter((r) => Object.hasOwn(r, key)).length;
      const fakeMisses = fakeRecords.filter((r) => !Object.hasOwn(r, key)).length;
      if (isOptional(optional, path, key)) {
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
      problems.push(...shapeDifferences(nativeRecords.map((r) => r[key]), fakeRecords.map((r) => r[key]), at, optional));
    }
  }
  return problems;
}
