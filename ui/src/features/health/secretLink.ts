/** The route of a secret's detail page, opening its add-field form when `addField` is given. */
export function secretLink(name: string, addField?: string): string {
  const path = `/secrets/${encodeURIComponent(name)}`;
  return addField === undefined ? path : `${path}?addField=${encodeURIComponent(addField)}`;
}
