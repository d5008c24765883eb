/** The focus keeper's name for a Trash row, apart from the secrets list's names. */
export function trashRowPlace(name: string): string {
  return `trash-row:${name}`;
}
