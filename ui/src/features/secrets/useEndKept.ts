import { useEffect, useLayoutEffect, useRef, type RefObject } from "react";

/**
 * Keeps the end of a list of measured rows in view once a scroll reached it: the rows a jump to
 * the end draws are measured after it, and rows taller than their estimate would otherwise push
 * the last one out of the window. A scroll away from the end, or another list, lets it go.
 */
export function useEndKept(scroller: RefObject<HTMLElement | null>, list: object, layout: object) {
  const keptFor = useRef<object | null>(null);
  const current = useRef(list);
  useLayoutEffect(() => {
    current.current = list;
  }, [list]);

  useEffect(() => {
    const element = scroller.current;
    if (!element) return;
    const onScroll = () => {
      // Without a layout (no height) there is no end to keep.
      const atEnd = element.clientHeight > 0 && element.scrollTop > 0 && element.scrollTop + element.clientHeight >= element.scrollHeight - 1;
      keptFor.current = atEnd ? current.current : null;
    };
    element.addEventListener("scroll", onScroll, { passive: true });
    return () => element.removeEventListener("scroll", onScroll);
  }, [scroller]);

  useLayoutEffect(() => {
    const element = scroller.current;
    if (element && keptFor.current === list) element.scrollTo({ top: element.scrollHeight, behavior: "instant" });
  }, [scroller, list, layout]);
}
