/** The name a secret's row is known by to the focus keeper's plans. */
export function secretRowPlace(name: string): string {
  return `secret-row:${name}`;
}
