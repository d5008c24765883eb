import { useEffect, useLayoutEffect, useRef, type RefObject } from "react";

/** A key pressed in a field moves its caret, not the list. */
function inField(target: EventTarget | null): boolean {
  return target instanceof HTMLElement && (target.isContentEditable || ["INPUT", "TEXTAREA", "SELECT"].includes(target.tagName));
}

/**
 * Keeps the end of a list of measured rows in view once End or a scroll down took it there: the
 * rows a jump to the end draws are measured after it, and rows taller than their estimate would
 * otherwise leave the last one below the window. A scroll up lets the end go. `onEnd` hears End.
 */
export function useEndKept(scroller: RefObject<HTMLElement | null>, layout: object, onEnd?: () => void) {
  const kept = useRef(false);
  const ended = useRef(onEnd);
  useEffect(() => {
    ended.current = onEnd;
  });

  useEffect(() => {
    const element = scroller.current;
    if (!element) return;
    let last = element.scrollTop;
    const onScroll = () => {
      const top = element.scrollTop;
      // Without a layout (no height) there is no end to keep.
      const atEnd = element.clientHeight > 0 && top > 0 && top + element.clientHeight >= element.scrollHeight - 1;
      if (top < last) kept.current = false;
      else if (atEnd) kept.current = true;
      last = top;
    };
    // End goes to the end at once rather than by a smooth scroll, which would aim at the end
    // the estimates gave and go on there after the end moved.
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== "End" || event.altKey || event.metaKey || inField(event.target) || element.clientHeight === 0) return;
      event.preventDefault();
      kept.current = true;
      element.scrollTo({ top: element.scrollHeight, behavior: "instant" });
      ended.current?.();
    };
    element.addEventListener("scroll", onScroll, { passive: true });
    element.addEventListener("keydown", onKey);
    return () => {
      element.removeEventListener("scroll", onScroll);
      element.removeEventListener("keydown", onKey);
    };
  }, [scroller]);

  useLayoutEffect(() => {
    const element = scroller.current;
    if (element && kept.current && element.scrollTop + element.clientHeight < element.scrollHeight - 1) {
      element.scrollTo({ top: element.scrollHeight, behavior: "instant" });
    }
  }, [scroller, layout]);
}
