import type { ReactNode } from "react";
import { NavLink } from "react-router";
import { badgeText } from "./badges";

export interface NavItemProps {
  to: string;
  icon: ReactNode;
  label: string;
  end?: boolean;
  badge?: number;
  badgeTitle?: string;
  dot?: boolean;
  dotTitle?: string;
}

/** One link of the sidebar, with a count badge or, without one, a dot. */
export function NavItem({ to, icon, label, end, badge = 0, badgeTitle, dot = false, dotTitle }: NavItemProps) {
  const hasBadge = badge > 0;
  return (
    <NavLink
      to={to}
      end={end}
      title={label}
      aria-label={hasBadge ? `${label} (${badge})` : label}
      className={({ isActive }) => (isActive ? "app-nav-item is-active" : "app-nav-item")}
    >
      <span className="app-nav-icon">{icon}</span>
      <span className="app-nav-label">{label}</span>
      {dot && !hasBadge && <span className="app-nav-dot" title={dotTitle} aria-hidden="true" />}
      {hasBadge && (
        <span className="app-nav-badge" title={badgeTitle}>
          {badgeText(badge)}
        </span>
      )}
    </NavLink>
  );
}
