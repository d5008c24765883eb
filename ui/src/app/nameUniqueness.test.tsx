import { fireEvent, render, screen } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { AddSecretDialog } from "../features/add/AddSecretDialog";
import { clashingNames, type FieldDraft } from "../features/detail/fieldPlan";
import { effectiveImportRow } from "../features/settings/backup/importModel";
import { createImportPlan } from "../features/settings/backup/importPlan";
import { I18nProvider } from "../i18n";
import { installFakeBridge } from "../test/fakeBridge";

// Every place that refuses a name another item holds, asked with the taken name padded by
// spaces as a user pastes it: the padding never makes it a new name.

/** Whether the check refuses `typed` when `taken` is already used. */
type NameCheck = (taken: string, typed: string) => boolean;

const addSecret: NameCheck = (taken, typed) => {
  const { unmount } = render(
    <I18nProvider>
      <AddSecretDialog
        existingNames={[taken]}
        providers={[]}
        storedSpaces={[]}
        defaultSpaceId={null}
        clients={[]}
        projects={[]}
        onClose={vi.fn()}
        onAdded={vi.fn()}
      />
    </I18nProvider>,
  );
  fireEvent.click(document.querySelector<HTMLElement>('[data-kind="token"]') as HTMLElement);
  fireEvent.change(screen.getByPlaceholderText("Paste the value"), { target: { value: "v" } });
  fireEvent.change(screen.getByPlaceholderText("GITHUB_TOKEN"), { target: { value: typed } });
  const refused =
    screen.queryByText("A secret with this name already exists — rotate it instead.") !== null &&
    screen.getByRole("button", { name: "Store secret" }).hasAttribute("disabled");
  unmount();
  return refused;
};

const draft = (original: string, slug: string): FieldDraft => ({
  original,
  slug,
  label: "",
  kind: "text",
  removed: false,
  startKind: "text",
  startLabel: "",
  startIndex: 0,
});

const fieldRename: NameCheck = (taken, typed) => clashingNames([draft(taken, taken), draft("other", typed)]).size > 0;

const importRename: NameCheck = (taken, typed) => {
  const row = effectiveImportRow({ name: typed, choice: "import" }, { live: new Set([taken]), deleted: new Set() });
  // Refused when the row cannot go in as a new secret: not a valid name, or one the vault holds.
  return !row.valid || row.conflict !== "none";
};

const importBetweenRows: NameCheck = (taken, typed) => {
  const item = (index: number, name: string) => ({ index, name, title: name, kind: "login" as const, fields: [], tags: [], urls: [], folder: null, conflict: "none" as const });
  const plan = createImportPlan([item(0, taken), item(1, typed)], { live: new Set(), deleted: new Set() });
  plan.setName(1, typed);
  return [0, 1].some((position) => plan.row(position).duplicate || !plan.row(position).valid);
};

const CHECKS: [string, NameCheck, string][] = [
  ["a new secret's name", addSecret, "GITHUB_TOKEN"],
  ["a renamed field", fieldRename, "username"],
  ["an import row renamed onto a vault name", importRename, "API_KEY"],
  ["two import rows under one name", importBetweenRows, "API_KEY"],
];

beforeEach(() => {
  installFakeBridge({ locked: false });
});

/** The cases a check gets wrong: each padded form of the taken name must be refused, a free name accepted. */
function faultsOf(check: NameCheck, taken: string): string[] {
  const refusals: [string, string][] = [
    ["the name itself", taken],
    ["the name with spaces around it", `  ${taken} `],
    ["the name with a tab after it", `${taken}\t`],
  ];
  const faults = refusals.filter(([, typed]) => !check(taken, typed)).map(([name]) => `accepts ${name}`);
  if (check(taken, `${taken}_2`)) faults.push("refuses a free name");
  return faults;
}

describe("name checks", () => {
  it.each(CHECKS)("%s refuses the taken name however it is padded", (_name, check, taken) => {
    expect(faultsOf(check, taken)).toEqual([]);
  });

  it("catch a check that compares the text as typed", () => {
    const untrimmed: NameCheck = (taken, typed) => [taken].includes(typed);
    expect(faultsOf(untrimmed, "API_KEY")).toEqual(["accepts the name with spaces around it", "accepts the name with a tab after it"]);
  });
});
