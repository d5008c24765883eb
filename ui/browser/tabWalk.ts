// What has the focus during a walk by Tab, told apart from its neighbours: its kind, its name and
// the row it is in; null on the page's body. The browser and program journeys both walk with it.
export const FOCUSED_CONTROL = `(() => {
  const active = document.activeElement;
  if (active === null || active === document.body || active === document.documentElement) return null;
  const label =
    active.getAttribute("aria-label") ??
    active.getAttribute("title") ??
    active.getAttribute("placeholder") ??
    (active.textContent ?? "").trim().slice(0, 40);
  const row = active.closest("[data-secret], [data-trash-row], [data-field], [data-space], [data-project]");
  const where = row === null ? "" : " in " + ([...row.attributes].find((a) => a.name.startsWith("data-"))?.value ?? "");
  const kind = active.getAttribute("role") ?? active.tagName.toLowerCase();
  return kind + ' "' + label + '"' + where;
})()`;

/** Past this many stops a walk has gone round without noticing: the journey fails on it. */
export const MOST_STOPS = 600;
