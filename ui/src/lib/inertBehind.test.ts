import { afterEach, describe, expect, it } from "vitest";
import { inertBehind } from "./inertBehind";

const inert = (id: string) => document.getElementById(id)?.hasAttribute("inert");
const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

/** Adds a `div` with the id to `parent` (the body when none), first when `first`. */
function add(id: string, parent?: string, first = false): HTMLElement {
  const element = document.createElement("div");
  element.id = id;
  const into = parent === undefined ? document.body : (document.getElementById(parent) as HTMLElement);
  if (first) into.prepend(element);
  else into.append(element);
  return element;
}

afterEach(() => {
  document.body.replaceChildren();
});

describe("inertBehind", () => {
  it("covers the page and what is portalled beside it, added later too, and gives back only its own marks", async () => {
    add("root");
    add("header", "root").setAttribute("inert", "");
    add("main", "root");
    const cover = add("cover", "main");
    add("inside", "cover");
    add("toasts", "main");
    // A menu portalled to the body, beside the page's root.
    add("menu");
    const release = inertBehind(cover);
    expect(["root", "cover", "inside"].map(inert)).toEqual([false, false, false]);
    expect(["header", "toasts", "menu"].map(inert)).toEqual([true, true, true]);

    // A layer opened while covered is behind the cover as well.
    add("late");
    add("sheet", "main", true);
    await settle();
    expect(["late", "sheet"].map(inert)).toEqual([true, true]);

    release();
    release();
    expect(["toasts", "menu", "late", "sheet"].map(inert)).toEqual([false, false, false, false]);
    // Inert before the cover (the layout's own), it stays so.
    expect(inert("header")).toBe(true);

    add("after");
    await settle();
    expect(inert("after")).toBe(false);
  });
});
