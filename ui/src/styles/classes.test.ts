/// <reference types="node" />
import { readdirSync, readFileSync } from "node:fs";
import path from "node:path";
import { beforeAll, describe, expect, it } from "vitest";
import { scanClassNames, type ClassScan } from "../test/classNames";
import { buildStylesheet, selectorClasses } from "../test/stylesheet";

const srcDir = path.resolve(import.meta.dirname, "..");
const stylesDir = path.join(srcDir, "styles");
const indexCss = path.join(srcDir, "index.css");
const indexHtml = path.join(srcDir, "..", "index.html");

/** Component classes that no component writes, each with the reason. */
const UNWRITTEN: Record<string, string> = {
  "combo-chev": "the page's combo boxes open on focus and draw no chevron",
  "is-pinned": "no screen pins a field row; an open menu keeps its chevron visible through aria-expanded",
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

describe("class names", () => {
  let scan: ClassScan;
  let built: Set<string>;
  let own: Map<string, string>;

  // One type-checked read of the page's sources and one stylesheet build serve every check.
  beforeAll(async () => {
    scan = scanClassNames(srcDir, [indexHtml]);
    built = selectorClasses(await buildStylesheet(indexCss, scan.written.keys()));
    own = ownClasses();
  }, 120_000);

  it("every class expression of the page can be read", () => {
    expect(scan.unreadable.map((u) => `${u.file}:${u.line} ${u.text}`)).toEqual([]);
  });

  it("every class a component writes is in the built stylesheet", () => {
    const unknown = [...scan.written.keys()].filter((name) => !built.has(name)).map((name) => `${name} (${where(scan, name)})`);
    expect(unknown).toEqual([]);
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
  it("reads classes through templates, literal unions, constants, joined arrays and spread props, and flags what it cannot read", () => {
    const sample = scanClassNames(path.join(srcDir, "test", "classScanFixture"));
    expect([...sample.written.keys()].sort()).toEqual(
      ["base", "card", "is-on", "one", "p-2", "spread-off", "spread-on", "text-bad", "text-good", "two"].sort(),
    );
    expect(sample.unreadable.map((u) => u.text)).toEqual(["className={loose[pick]}"]);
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
