/// <reference types="node" />
import { readdirSync, readFileSync } from "node:fs";
import path from "node:path";
import { beforeAll, describe, expect, it } from "vitest";
import { scanClassNames, type ClassScan } from "../test/classNames";
import { buildStylesheet, hasOwnRule, ownRuleSubjects, selectorClasses, type Carrier } from "../test/stylesheet";

const srcDir = path.resolve(import.meta.dirname, "..");
const stylesDir = path.join(srcDir, "styles");
const indexCss = path.join(srcDir, "index.css");
const indexHtml = path.join(srcDir, "..", "index.html");

/** Component classes that no component writes, each with the reason. */
const UNWRITTEN: Record<string, string> = {
  "combo-chev": "the page's combo boxes open on focus and draw no chevron",
  "is-pinned": "no screen pins a field row; an open menu keeps its chevron visible through aria-expanded",
};

/** Component classes that only select what is inside them, and need no rule of their own: each with the reason. */
const CONTEXT_ONLY: Record<string, string> = {
  "keyhole-mark": "the mark draws with its own attributes; the class only reaches its keyhole",
  "is-unlocking": "turns and colours the keyhole inside the mark, not the mark",
};

/** The component classes each of the page's own stylesheets defines. */
function ownClasses(): Map<string, string> {
  const owner = new Map<string, string>();
  const sheets = [indexCss, ...readdirSync(stylesDir).filter((f) => f.endsWith(".css")).map((f) => path.join(stylesDir, f))];
  for (const sheet of sheets) {
    for (const name of selectorClasses(readFileSync(sheet, "utf8"))) owner.set(name, path.relative(srcDir, sheet));
  }
  return owner;
}

const where = (scan: ClassScan, name: string) => (scan.written.get(name) ?? []).map((s) => `${s.file}:${s.line}`).join(", ");

/** The component classes a component writes that no rule of their own styles. */
function withoutOwnRule(scan: ClassScan, own: ReadonlyMap<string, string>, css: string): string[] {
  const subjects = ownRuleSubjects(css);
  return [...scan.written.keys()].filter((name) => own.has(name) && !(name in CONTEXT_ONLY) && !hasOwnRule(subjects, name, scan.together.get(name) ?? []));
}

/** Where the first rule whose whole selector is `selector` starts in the stylesheet; fails when there is none. */
function ruleAt(css: string, selector: string): number {
  const head = new RegExp(`(?<=^|\\n)([ \\t]*)${selector.replace(/[.[\]]/g, "\\$&")}[ \\t]*\\{`).exec(css);
  if (!head) throw new Error(`no rule ${selector} in the built stylesheet`);
  return head.index + (head[1]?.length ?? 0);
}

/** The stylesheet with the first rule whose whole selector is `selector` qualified by an element name. */
function qualified(css: string, selector: string, element: string): string {
  const at = ruleAt(css, selector);
  return css.slice(0, at) + element + css.slice(at);
}

/** The stylesheet without the rule whose whole selector is `selector` (its nested blocks too); fails when there is none. */
function withoutRule(css: string, selector: string): string {
  const at = ruleAt(css, selector);
  let depth = 0;
  for (let i = at; i < css.length; i++) {
    if (css[i] === "{") depth++;
    else if (css[i] === "}" && --depth === 0) return css.slice(0, at) + css.slice(i + 1);
  }
  throw new Error(`the rule ${selector} does not end`);
}

describe("class names", () => {
  let scan: ClassScan;
  let css: string;
  let built: Set<string>;
  let own: Map<string, string>;

  // One type-checked read of the page's sources and one stylesheet build serve every check.
  beforeAll(async () => {
    scan = scanClassNames(srcDir, [indexHtml]);
    css = await buildStylesheet(indexCss, scan.written.keys());
    built = selectorClasses(css);
    own = ownClasses();
  }, 120_000);

  it("every class expression of the page can be read", () => {
    expect(scan.unreadable.map((u) => `${u.file}:${u.line} ${u.text}`)).toEqual([]);
  });

  it("every class a component writes is in the built stylesheet", () => {
    const unknown = [...scan.written.keys()].filter((name) => !built.has(name)).map((name) => `${name} (${where(scan, name)})`);
    expect(unknown).toEqual([]);
  });

  it("every component class a component writes has a rule of its own, not only states, parts or conditions", () => {
    expect(withoutOwnRule(scan, own, css).map((name) => `${name} (${where(scan, name)})`)).toEqual([]);
  });

  // Each keeps its focus, placeholder, hover or data-warn rules, or its narrow-window rule inside
  // a media query, which alone leave it unstyled.
  it.each(["field-control", "totp-capsule", "mode-option", "secrets-hero"])("a %s without its main rule is found", (name) => {
    expect(withoutOwnRule(scan, own, withoutRule(css, `.${name}`))).toEqual([name]);
  });

  // Spans, labels and legends carry it: a rule for spans alone leaves the others unstyled.
  it("a class whose main rule names another element than one it is written on is found", () => {
    expect(withoutOwnRule(scan, own, qualified(css, ".field-label-text", "span"))).toEqual(["field-label-text"]);
  });

  it("the list of context-only classes names only written classes without a rule of their own", () => {
    const subjects = ownRuleSubjects(css);
    const stale = Object.keys(CONTEXT_ONLY).filter((name) => !scan.written.has(name) || hasOwnRule(subjects, name, scan.together.get(name) ?? []));
    expect(stale).toEqual([]);
  });

  it("every component class of the page's stylesheets is written by a component, or listed with the reason it is not", () => {
    const unwritten = [...own].filter(([name]) => !scan.written.has(name) && !(name in UNWRITTEN)).map(([name, file]) => `${name} (${file})`);
    expect(unwritten).toEqual([]);
  });

  it("the list of unwritten classes names only defined classes that are still unwritten", () => {
    const stale = Object.keys(UNWRITTEN).filter((name) => !own.has(name) || scan.written.has(name));
    expect(stale).toEqual([]);
  });
});

describe("scanClassNames", () => {
  it("reads classes and the elements they are written on through templates, literal unions, constants, joined arrays, spread props, defaults, shorthand and quoted keys, and flags what it cannot read", () => {
    const sample = scanClassNames(path.join(srcDir, "test", "classScanFixture"));
    expect([...sample.written.keys()].sort()).toEqual(
      [
        ...["base", "card", "is-on", "one", "p-2", "spread-off", "spread-on", "text-bad", "text-good", "two"],
        ...["fallback", "given", "literal-spread", "quoted-x", "quoted-y", "shorthand"],
      ].sort(),
    );
    expect(sample.unreadable.map((u) => u.text)).toEqual(["className={loose[pick]}"]);
    // Each element that carries a class, as `<element> classes`; `?` where a component is given it.
    const carriers = (name: string) =>
      (sample.together.get(name) ?? []).map((c) => `<${c.element ?? "?"}> ${[...c.classes].sort().join(" ")}`).sort();
    expect(carriers("base")).toEqual(["<div> base", "<div> base is-on"]);
    expect(carriers("is-on")).toEqual(["<div> base is-on"]);
    expect(carriers("one")).toEqual(["<span> one", "<span> one two"]);
    expect(carriers("fallback")).toEqual(["<p> fallback"]);
    expect(carriers("literal-spread")).toEqual(["<b> literal-spread"]);
    expect(carriers("given")).toEqual(["<?> given"]);
    // Props assembled apart from the element they are spread on are not followed to it.
    expect(carriers("spread-on")).toEqual(["<?> spread-on"]);
  }, 60_000);
});

describe("selectorClasses", () => {
  it.each([
    [".card{padding:0}", ["card"]],
    [".text-\\[11px\\]{font-size:11px}", ["text-[11px]"]],
    [".hover\\:bg-accent\\/15:hover{color:red}", ["hover:bg-accent/15"]],
    ["@media (width>=40rem){.sm\\:grid-cols-2{display:grid}}", ["sm:grid-cols-2"]],
    [".a.b > .c:not(.d){x:y}", ["a", "b", "c", "d"]],
    [".w-1\\.5{width:.375rem}", ["w-1.5"]],
    ['.x{background:url("/fonts/a.woff2")} /* .comment */', ["x"]],
  ])("%s", (css, names) => {
    expect([...selectorClasses(css)].sort()).toEqual([...names].sort());
  });
});

describe("ownRuleSubjects and hasOwnRule", () => {
  /** `"<span> a b"`: a span carrying a and b; without the element name, a component is given them. */
  const carrier = (text: string): Carrier => {
    const [, element, classes = ""] = /^(?:<(\w+)> )?(.*)$/.exec(text) ?? [];
    return { classes: new Set(classes.split(" ")), element: element ?? null };
  };

  // [stylesheet, class, the elements that carry it, has a rule of its own]
  it.each<[string, string, string[], boolean]>([
    [".a{color:red}", "a", ["a", "a b", "<label> a"], true],
    ["@layer components{.a{color:red}}", "a", ["a"], true],
    [".p .a{color:red}", "a", ["a"], true],
    [":root .a{color:red}", "a", ["a"], true],
    ["*.a{color:red}", "a", ["a"], true],
    [".a{}", "a", ["a"], false],
    [".a:focus,.a:focus-visible{color:red}", "a", ["a"], false],
    [".a::placeholder{color:red}", "a", ["a"], false],
    [".a[aria-checked=true]{color:red}", "a", ["a"], false],
    [".p[data-warn] .a{color:red}", "a", ["a"], false],
    [".p:hover .a{color:red}", "a", ["a"], false],
    [".a .p{color:red}", "a", ["a"], false],
    [".a.is-on{color:red}", "is-on", ["a is-on"], true],
    [".a.is-on{color:red}", "a", ["a", "a is-on"], false],
    [".a.is-on,.b.is-on{color:red}", "is-on", ["a is-on", "b is-on x"], true],
    [".a.is-on{color:red}", "is-on", ["a is-on", "b is-on"], false],
    [".a{&:hover{color:red}}", "a", ["a"], false],
    // Only under a condition: unstyled wherever it does not hold.
    ["@media (width>=40rem){.a{color:red}}", "a", ["a"], false],
    ["@layer components{@media (width>=40rem){.a{color:red}}}", "a", ["a"], false],
    [".a{color:red}@media (width>=40rem){.a{color:blue}}", "a", ["a"], true],
    ["@container card (min-width:30rem){.a{color:red}}", "a", ["a"], false],
    ["@supports (display:grid){.a{display:grid}}", "a", ["a"], false],
    // Qualified by an element name: only that element is styled.
    ["span.a{color:red}", "a", ["<span> a", "<span> a b"], true],
    ["span.a{color:red}", "a", ["<span> a", "<label> a"], false],
    ["span.a{color:red}", "a", ["a"], false],
    ["span.a,label.a{color:red}", "a", ["<span> a", "<label> a"], true],
    [".p span.a{color:red}", "a", ["<span> a"], true],
    ["span .a{color:red}", "a", ["<label> a"], true],
    ["span.a.is-on{color:red}", "is-on", ["<label> a is-on"], false],
  ])("%s, class %s written on %j: %s", (css, name, carriers, expected) => {
    expect(hasOwnRule(ownRuleSubjects(css), name, carriers.map(carrier))).toBe(expected);
  });
});
