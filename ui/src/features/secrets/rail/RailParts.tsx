import { ChevronDown, MoreHorizontal, type LucideIcon } from "lucide-react";
import { useCallback, useEffect, useId, useLayoutEffect, useRef, useState, type ReactNode } from "react";
import { createPortal } from "react-dom";
import { moveInMenu } from "../../../lib/layerKeys";
import { useMenuUnderCover } from "../../../lib/menuUnderCover";
import { menuPlacement, readCollapsed, writeCollapsed, MENU_WIDTH, type RailSectionId } from "./railModel";
import { busyButton } from "../../../lib/busyButton";

export interface RailActionProps {
  label: string;
  icon: LucideIcon;
  onClick: () => void;
  /** Its section's change runs: it says so and takes no press until it is done. */
  busy?: boolean;
}

export function RailAction({ label, icon: Icon, onClick, busy = false }: RailActionProps) {
  return (
    <button type="button" className="rail-action" title={label} aria-label={label} {...busyButton(busy)} onClick={onClick}>
      <Icon size={13} aria-hidden="true" />
    </button>
  );
}

export function RailSection({
  id,
  title,
  count,
  action,
  children,
}: {
  id: RailSectionId;
  title: string;
  count?: number;
  action?: ReactNode;
  children: ReactNode;
}) {
  const [collapsed, setCollapsed] = useState(() => readCollapsed().has(id));
  const bodyId = useId();
  const toggle = () => {
    const ids = readCollapsed();
    if (ids.has(id)) ids.delete(id);
    else ids.add(id);
    writeCollapsed(ids);
    setCollapsed(ids.has(id));
  };
  return (
    <section className="rail-section" data-section={id} data-collapsed={collapsed ? "" : undefined}>
      <div className="rail-section-head">
        <button type="button" className="rail-section-toggle" aria-expanded={!collapsed} aria-controls={bodyId} onClick={toggle}>
          <ChevronDown size={12} aria-hidden="true" className="rail-section-chevron" />
          <span className="rail-section-title">{title}</span>
          {collapsed && count !== undefined && count > 0 && <span className="rail-section-count">{count}</span>}
        </button>
        {action && <span className="rail-section-actions">{action}</span>}
      </div>
      {!collapsed && (
        <div className="rail-section-body" id={bodyId}>
          {children}
        </div>
      )}
    </section>
  );
}

export interface RailMenuItem {
  label: string;
  icon?: LucideIcon;
  onSelect: () => void;
  disabled?: boolean;
  destructive?: boolean;
}

export function RailMenu({ items, label }: { items: RailMenuItem[]; label: string }) {
  const [open, setOpen] = useState(false);
  const [position, setPosition] = useState({ left: 0, top: 0 });
  const button = useRef<HTMLButtonElement>(null);
  const menu = useRef<HTMLDivElement>(null);

  const close = useCallback(() => setOpen(false), []);
  const coverPlan = useMenuUnderCover<HTMLDivElement>(open, close, button);
  const menuRef = useCallback(
    (element: HTMLDivElement | null) => {
      menu.current = element;
      return coverPlan(element);
    },
    [coverPlan],
  );

  useLayoutEffect(() => {
    if (!open || !button.current) return;
    const rect = button.current.getBoundingClientRect();
    setPosition(menuPlacement(rect, items.length, { width: window.innerWidth, height: window.innerHeight }));
  }, [open, items.length]);

  useEffect(() => {
    if (!open) return undefined;
    menu.current?.querySelector<HTMLButtonElement>("button:not(:disabled)")?.focus();
    const onDown = (event: MouseEvent) => {
      const target = event.target as Node;
      if (!menu.current?.contains(target) && !button.current?.contains(target)) close();
    };
    document.addEventListener("mousedown", onDown);
    window.addEventListener("resize", close);
    window.addEventListener("scroll", close, true);
    return () => {
      document.removeEventListener("mousedown", onDown);
      window.removeEventListener("resize", close);
      window.removeEventListener("scroll", close, true);
    };
  }, [open, close]);

  const onKeyDown = (event: React.KeyboardEvent) => {
    if (event.key === "Escape") {
      event.preventDefault();
      event.stopPropagation();
      close();
      button.current?.focus();
      return;
    }
    if (moveInMenu(menu.current, event.key)) {
      event.preventDefault();
      event.stopPropagation();
    }
  };

  return (
    <>
      <button
        ref={button}
        type="button"
        className="rail-row-more"
        aria-label={label}
        title={label}
        aria-haspopup="menu"
        aria-expanded={open}
        data-open={open ? "" : undefined}
        onClick={(event) => {
          event.stopPropagation();
          setOpen((o) => !o);
        }}
      >
        <MoreHorizontal size={14} aria-hidden="true" />
      </button>
      {open &&
        createPortal(
          <div
            ref={menuRef}
            role="menu"
            aria-label={label}
            className="rail-menu"
            style={{ position: "fixed", left: position.left, top: position.top, width: MENU_WIDTH }}
            onKeyDown={onKeyDown}
          >
            {items.map((item) => (
              <button
                key={item.label}
                type="button"
                role="menuitem"
                className="rail-menu-item"
                disabled={item.disabled}
                data-destructive={item.destructive ? "" : undefined}
                onClick={() => {
                  close();
                  // The menu's button, not the item going with the menu, is what opened the
                  // dialog an item may open: the focus goes back to it when that dialog closes.
                  button.current?.focus();
                  item.onSelect();
                }}
              >
                {item.icon && <item.icon size={13} aria-hidden="true" className="rail-menu-icon" />}
                {item.label}
              </button>
            ))}
          </div>,
          document.body,
        )}
    </>
  );
}

export interface RailRowProps {
  active?: boolean;
  onClick: () => void;
  icon?: ReactNode;
  label: ReactNode;
  tooltip?: string;
  count?: number;
  dot?: string;
  accent?: string;
  dim?: boolean;
  mono?: boolean;
  menu?: RailMenuItem[];
  menuLabel?: string;
}

/** The main button of the rail row beside `row` (the next, else the one above), else its section's head. */
function neighbourRowButton(row: Element | null | undefined): HTMLElement | null {
  if (!row) return null;
  for (const step of ["nextElementSibling", "previousElementSibling"] as const) {
    for (let other = row[step]; other; other = other[step]) {
      const button = other.matches(".rail-row") ? other.querySelector<HTMLElement>(".rail-row-main") : null;
      if (button) return button;
    }
  }
  return row.closest(".rail-section")?.querySelector<HTMLElement>(".rail-section-toggle") ?? null;
}

/**
 * Where the focus goes after a confirmation that takes a rail row away: the row beside it, noted
 * when the question is asked (a menu gives the focus back to its row's button before its item
 * acts). Cancelled, the dialog gives the focus back to its opener as usual.
 */
export function useLeavingRowFocus() {
  const neighbour = useRef<HTMLElement | null>(null);
  const confirmed = useRef(false);
  return {
    /** As the question is asked; `leaves` is false where the row stays after the answer. */
    asked: (leaves = true) => {
      neighbour.current = leaves ? neighbourRowButton(document.activeElement?.closest(".rail-row")) : null;
      confirmed.current = false;
    },
    confirmed: () => {
      confirmed.current = true;
    },
    returnFocus: () => (confirmed.current ? neighbour.current : null),
  };
}

export function RailRow({ active, onClick, icon, label, tooltip, count, dot, accent, dim, mono, menu, menuLabel }: RailRowProps) {
  const hasMenu = menu !== undefined && menu.length > 0;
  return (
    <div
      className="rail-row"
      data-active={active ? "" : undefined}
      data-dim={dim ? "" : undefined}
      data-has-menu={hasMenu ? "" : undefined}
    >
      <button
        type="button"
        className="rail-row-main"
        aria-pressed={active ?? false}
        title={tooltip ?? (typeof label === "string" ? label : undefined)}
        onClick={onClick}
      >
        {icon && (
          <span className="rail-row-icon" style={accent && !active ? { color: accent } : undefined}>
            {icon}
          </span>
        )}
        <span className={mono ? "rail-row-label rail-row-mono" : "rail-row-label"}>{label}</span>
        {dot && <span className="rail-row-dot" style={{ background: dot }} aria-hidden="true" />}
        {count !== undefined && <span className="rail-row-count">{count}</span>}
      </button>
      {hasMenu && <RailMenu items={menu} label={menuLabel ?? ""} />}
    </div>
  );
}

export function RailHint({ title, children }: { title?: string; children: ReactNode }) {
  return (
    <div className="rail-hint">
      {title && <div className="rail-hint-title">{title}</div>}
      {children}
    </div>
  );
}
