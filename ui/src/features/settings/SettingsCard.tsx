import type { LucideIcon } from "lucide-react";
import type { FocusEvent, ReactNode } from "react";

/** One settings card: a region headed by its title with an icon, a help line and its content. */
export function SettingsCard({
  icon: Icon,
  title,
  help,
  aside,
  onBlur,
  children,
}: {
  icon?: LucideIcon;
  title: string;
  help?: ReactNode;
  aside?: ReactNode;
  /** Notes where the user types, for a form that asks before its changes go. */
  onBlur?: (event: FocusEvent<HTMLElement>) => void;
  children?: ReactNode;
}) {
  return (
    <section aria-label={title} className="card flex flex-col gap-3 p-4" onBlur={onBlur}>
      <header className="flex items-center justify-between gap-2">
        <h2 className="flex items-center gap-2 text-sm font-semibold text-paper">
          {Icon && <Icon size={16} className="text-accent" aria-hidden="true" />}
          {title}
        </h2>
        {aside}
      </header>
      {help !== undefined && <p className="text-sm text-paper-dim">{help}</p>}
      {children}
    </section>
  );
}

/** A failure line in the bad colour, shown only when there is a text. */
export function ErrorLine({ text }: { text: string | null }) {
  if (text === null) return null;
  return (
    <p role="alert" className="text-sm text-bad">
      {text}
    </p>
  );
}
