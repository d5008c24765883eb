import type { LucideIcon } from "lucide-react";
import type { ReactNode } from "react";

export function DashboardCard({
  icon: Icon,
  title,
  action,
  className,
  children,
}: {
  icon: LucideIcon;
  title: string;
  action?: ReactNode;
  className?: string;
  children: ReactNode;
}) {
  return (
    <section className={["card flex flex-col gap-3 p-4", className].filter(Boolean).join(" ")} aria-label={title}>
      <header className="flex items-center justify-between gap-2">
        <h2 className="flex items-center gap-2 text-[11px] font-semibold tracking-wider text-paper-faint uppercase">
          <Icon size={14} className="text-accent" aria-hidden="true" />
          {title}
        </h2>
        {action}
      </header>
      <div className="min-w-0">{children}</div>
    </section>
  );
}
