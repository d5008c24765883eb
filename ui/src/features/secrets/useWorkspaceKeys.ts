import { useEffect, useRef } from "react";
import { flushSync } from "react-dom";
import { layerOf } from "../../lib/layerKeys";
import { rowButton, secretRowButton } from "./secretRowFocus";
import { useSecretsView } from "./view/context";

export const SEARCH_INPUT_ID = "secrets-search-input";

function isField(target: EventTarget | null): boolean {
  return target instanceof HTMLInputElement || target instanceof HTMLTextAreaElement || target instanceof HTMLSelectElement;
}

/** The workspace's keys: "/" to search, arrows through the list, "f" to star, Escape to leave. */
export function useWorkspaceKeys(): void {
  const value = useSecretsView();
  const latest = useRef(value);
  useEffect(() => {
    latest.current = value;
  });

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      // A key an inner layer used (a menu, a list box, a popover, a dialog) is that layer's alone.
      if (event.defaultPrevented || document.querySelector("dialog[open]")) return;
      if (layerOf(event.target) !== null && (event.key === "Escape" || event.key === "ArrowDown" || event.key === "ArrowUp")) return;
      const { view, dispatch, visibleNames, toggleFavorite } = latest.current;
      const search = document.getElementById(SEARCH_INPUT_ID);
      if (event.key === "Escape") {
        if (event.target === search) {
          // Emptied and left for the list, so the keys that follow move through its rows.
          flushSync(() => dispatch({ type: "setQuery", query: "" }));
          const row = rowButton(view.activeName ?? undefined) ?? document.querySelector(".secrets-list .secret-row-open");
          if (row instanceof HTMLElement) row.focus();
          else search?.blur();
        } else {
          dispatch({ type: "setActive", name: null });
        }
        return;
      }
      if (isField(event.target) || event.metaKey || event.ctrlKey || event.altKey) return;
      if (event.key === "/") {
        event.preventDefault();
        search?.focus();
      } else if (event.key === "ArrowDown" || event.key === "ArrowUp") {
        event.preventDefault();
        if (visibleNames.length === 0) return;
        const at = view.activeName === null ? -1 : visibleNames.indexOf(view.activeName);
        let next: number;
        if (at < 0) next = event.key === "ArrowDown" ? 0 : visibleNames.length - 1;
        else next = Math.max(0, Math.min(visibleNames.length - 1, at + (event.key === "ArrowDown" ? 1 : -1)));
        const name = visibleNames[next] ?? null;
        // From a row or a group's header, the focus goes with the active secret to its row, so
        // Enter opens the row it shows and a screen reader hears it.
        const inList = event.target instanceof Element && event.target.closest(".secrets-list [data-group]") !== null;
        flushSync(() => dispatch({ type: "setActive", name }));
        if (inList) secretRowButton(name ?? undefined)?.focus({ preventScroll: true });
      } else if ((event.key === "f" || event.key === "F") && view.activeName !== null) {
        void toggleFavorite(view.activeName);
      }
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);
}
