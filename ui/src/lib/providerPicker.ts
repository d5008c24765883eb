// What the provider picker lists for a query: the detected provider, the user's own, the
// catalogue by category, and the query itself as a custom provider.
import { providerCatalog, providerCategories, providerEntry, providersInUse, type ProviderEntry } from "./providers";

export interface PickerOption {
  slug: string;
  label: string;
  note?: "detected" | "custom";
}

export interface PickerSection {
  /** `detected`, `yours`, a catalogue category, or `custom`. */
  id: string;
  /** The fixed heading of a catalogue category; the other sections are labelled by the page. */
  label?: string;
  options: PickerOption[];
}

/** Whether a provider matches a trimmed, lower-cased query: its slug or label starts with it, or
 * a word of its label does. */
export function providerMatches(entry: Pick<ProviderEntry, "slug" | "label">, query: string): boolean {
  if (query === "") return true;
  const label = entry.label.toLowerCase();
  return (
    entry.slug.startsWith(query) ||
    label.startsWith(query) ||
    label.split(/[\s/.-]+/).some((word) => word !== "" && word.startsWith(query))
  );
}

const CUSTOM_SLUG = /^[a-z0-9._-]+$/;

export function providerPickerSections(args: {
  query: string;
  detected: string | null;
  chosen: string;
  inUse: readonly string[];
}): PickerSection[] {
  const query = args.query.trim().toLowerCase();
  const listed = new Set<string>();
  const sections: PickerSection[] = [];
  const take = (entries: readonly Pick<ProviderEntry, "slug" | "label">[], note?: PickerOption["note"]) => {
    const options: PickerOption[] = [];
    for (const e of entries) {
      if (listed.has(e.slug) || !providerMatches(e, query)) continue;
      listed.add(e.slug);
      options.push({ slug: e.slug, label: e.label, ...(note ? { note } : {}) });
    }
    return options;
  };
  const push = (id: string, options: PickerOption[], label?: string) => {
    if (options.length > 0) sections.push({ id, ...(label ? { label } : {}), options });
  };

  const detected = args.detected?.trim().toLowerCase() ?? "";
  if (detected !== "" && detected !== args.chosen.trim().toLowerCase()) {
    const entry = providerEntry(detected) ?? { slug: detected, label: detected };
    push("detected", take([entry], "detected"));
  }
  push("yours", take(providersInUse(args.inUse)));
  for (const category of providerCategories) {
    push(category.id, take(providerCatalog.filter((p) => p.category === category.id)), category.label);
  }
  if (query !== "" && CUSTOM_SLUG.test(query) && !providerEntry(query) && !listed.has(query)) {
    push("custom", [{ slug: query, label: query, note: "custom" }]);
  }
  return sections;
}
