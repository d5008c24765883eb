import { useCallback, useEffect, useRef, useState, type KeyboardEvent, type PointerEvent } from "react";
import {
  clampSidebarWidth,
  narrowWindowQuery,
  readSidebarCollapsed,
  readSidebarWidth,
  SIDEBAR_DEFAULT_WIDTH,
  SIDEBAR_KEY_STEP,
  storeSidebarCollapsed,
  storeSidebarWidth,
} from "./sidebar";

export interface Sidebar {
  collapsed: boolean;
  width: number;
  resizing: boolean;
  toggle: () => void;
  resizerProps: {
    onPointerDown: (event: PointerEvent<HTMLElement>) => void;
    onPointerMove: (event: PointerEvent<HTMLElement>) => void;
    onPointerUp: (event: PointerEvent<HTMLElement>) => void;
    onPointerCancel: (event: PointerEvent<HTMLElement>) => void;
    onDoubleClick: () => void;
    onKeyDown: (event: KeyboardEvent<HTMLElement>) => void;
  };
}

/** The sidebar's collapsed flag and width; `sidebarLeft` tells where the sidebar starts. */
export function useSidebar(sidebarLeft: () => number): Sidebar {
  const [collapsed, setCollapsed] = useState(() => readSidebarCollapsed() || narrowWindowQuery()?.matches === true);
  const [width, setWidth] = useState(readSidebarWidth);
  const [resizing, setResizing] = useState(false);
  const dragWidth = useRef(width);

  // A narrow window folds the sidebar away without storing it; widening leaves it folded.
  useEffect(() => {
    const query = narrowWindowQuery();
    if (!query) return undefined;
    const apply = () => {
      if (query.matches) setCollapsed(true);
    };
    apply();
    query.addEventListener("change", apply);
    return () => query.removeEventListener("change", apply);
  }, []);

  const toggle = useCallback(() => {
    const next = !collapsed;
    setCollapsed(next);
    storeSidebarCollapsed(next);
  }, [collapsed]);

  const commit = useCallback((next: number) => {
    const clamped = clampSidebarWidth(next);
    dragWidth.current = clamped;
    setWidth(clamped);
    storeSidebarWidth(clamped);
  }, []);

  const endDrag = (event: PointerEvent<HTMLElement>) => {
    if (!resizing) return;
    if (event.currentTarget.hasPointerCapture?.(event.pointerId)) event.currentTarget.releasePointerCapture(event.pointerId);
    setResizing(false);
    storeSidebarWidth(dragWidth.current);
  };

  return {
    collapsed,
    width,
    resizing,
    toggle,
    resizerProps: {
      onPointerDown(event) {
        if (event.button !== 0) return;
        event.preventDefault();
        event.currentTarget.setPointerCapture?.(event.pointerId);
        dragWidth.current = width;
        setResizing(true);
      },
      onPointerMove(event) {
        if (!resizing) return;
        const next = clampSidebarWidth(event.clientX - sidebarLeft());
        dragWidth.current = next;
        setWidth(next);
      },
      onPointerUp: endDrag,
      onPointerCancel: endDrag,
      onDoubleClick: () => commit(SIDEBAR_DEFAULT_WIDTH),
      onKeyDown(event) {
        if (event.key === "ArrowLeft") commit(width - SIDEBAR_KEY_STEP);
        else if (event.key === "ArrowRight") commit(width + SIDEBAR_KEY_STEP);
        else return;
        event.preventDefault();
      },
    },
  };
}
