import { ChevronRight, CircleCheck } from "lucide-react";
import { useState, type ReactNode } from "react";
import { Link } from "react-router";
import { useTranslate } from "../../i18n";

export type SectionTone = "none" | "bad";

/** The pill's colour: good at zero, else bad for a bad section, else a warning. */
function pillColour(count: number, tone: SectionTone): string {
  if (count === 0) return "var(--color-good)";
  return tone === "bad" ? "var(--color-bad)" : "var(--color-warn)";
}

export function CountPill({ count, tone }: { count: number; tone: SectionTone }) {
  const colour = pillColour(count, tone);
  return (
    <span
      data-testid="count-pill"
      className="min-w-6 rounded-full px-2 py-0.5 text-center text-xs font-semibold"
      style={{ color: colour, background: `color-mix(in srgb, ${colour} 14%, transparent)` }}
    >
      {count}
    </span>
  );
}

export function HealthSection({
  id,
  title,
  body,
  count,
  tone,
  children,
}: {
  id: string;
  title: string;
  body: string;
  count: number;
  tone: SectionTone;
  children: ReactNode;
}) {
  return (
    <section id={`health-${id}`} aria-label={title} className="card flex scroll-mt-4 flex-col gap-3 p-4">
      <div className="flex items-start gap-3">
        <CountPill count={count} tone={tone} />
        <div className="min-w-0 flex-1">
          <h2 className="text-sm font-semibold text-paper">{title}</h2>
          <p className="text-xs text-paper-dim">{body}</p>
        </div>
      </div>
      {children}
    </section>
  );
}

export function AllClear() {
  const t = useTranslate();
  return (
    <p className="flex items-center gap-2 text-sm text-paper-dim">
      <CircleCheck size={16} className="text-good" aria-hidden="true" />
      {t("vaultHealth.allClear")}
    </p>
  );
}

const VISIBLE_ROWS = 8;

/** Shows the first rows and a "+N more" row that expands the list for good. */
export function CappedList<T>({ items, render }: { items: readonly T[]; render: (item: T) => ReactNode }) {
  const t = useTranslate();
  const [expanded, setExpanded] = useState(false);
  const shown = expanded ? items : items.slice(0, VISIBLE_ROWS);
  const rest = items.length - shown.length;
  return (
    <ul className="flex flex-col gap-1">
      {shown.map(render)}
      {rest > 0 && (
        <li>
          <button type="button" className="text-xs text-accent hover:underline" onClick={() => setExpanded(true)}>
            {t("vaultHealth.more", { count: rest })}
          </button>
        </li>
      )}
    </ul>
  );
}

export interface SecretRowProps {
  name: string;
  href: string;
  /** Shown right after the name, such as " · pin field". */
  suffix?: string;
  text?: string;
  actionLabel: string;
  actionHref: string;
}

export function SecretRow({ name, href, suffix, text, actionLabel, actionHref }: SecretRowProps) {
  return (
    <li className="flex items-center gap-3 rounded-md px-2 py-1.5 hover:bg-ink-700/40">
      <Link to={href} title={name} className="min-w-0 flex-1 truncate font-mono text-sm text-paper hover:underline">
        {name}
        {suffix && <span className="font-sans text-paper-dim">{suffix}</span>}
      </Link>
      {text && <span className="flex-none text-xs text-paper-dim">{text}</span>}
      <Link to={actionHref} className="btn-secondary flex-none px-2 py-1 text-xs">
        {actionLabel}
        <ChevronRight size={14} aria-hidden="true" />
      </Link>
    </li>
  );
}

export interface HealthSecretRow {
  name: string;
  text?: string;
}

export function HealthSecretList({
  rows,
  actionLabel,
  actionHref,
  href,
}: {
  rows: readonly HealthSecretRow[];
  actionLabel: string;
  href: (name: string) => string;
  actionHref?: (name: string) => string;
}) {
  if (rows.length === 0) return <AllClear />;
  return (
    <CappedList
      items={rows}
      render={(row) => (
        <SecretRow
          key={row.name}
          name={row.name}
          href={href(row.name)}
          text={row.text}
          actionLabel={actionLabel}
          actionHref={(actionHref ?? href)(row.name)}
        />
      )}
    />
  );
}
