// Makes everything on the page inert but one element: a cover over the whole window.
// What a part of the page draws on a layer of its own (a menu portalled to the body, beside the
// page's root) is behind the cover too, as is anything added beside it while the cover is up.

/**
 * Marks inert every element beside `element` and beside each of its ancestors up to the body,
 * and what is added there later; the returned function takes back only the marks it made.
 */
export function inertBehind(element: Element): () => void {
  const path = new Set<Element>();
  const parents: Element[] = [];
  for (let node: Element | null = element; node !== null && node !== document.body; node = node.parentElement) {
    path.add(node);
    if (node.parentElement !== null) parents.push(node.parentElement);
  }
  const marked = new Set<HTMLElement>();
  const mark = (node: Node) => {
    if (!(node instanceof HTMLElement) || path.has(node) || node.hasAttribute("inert")) return;
    node.setAttribute("inert", "");
    marked.add(node);
  };
  for (const parent of parents) for (const child of parent.children) mark(child);

  const observer = new MutationObserver((records) => {
    for (const record of records) for (const node of record.addedNodes) mark(node);
  });
  for (const parent of parents) observer.observe(parent, { childList: true });

  let undone = false;
  return () => {
    if (undone) return;
    undone = true;
    observer.disconnect();
    for (const node of marked) node.removeAttribute("inert");
  };
}
