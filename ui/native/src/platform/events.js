// Injected at document start after the command bridge: application events.
// listen(event, handler) resolves to a function that stops listening; the
// handler receives the event's payload.
(() => {
  const { invoke } = window.__WENVARA__;
  const handlers = new Map();
  const listen = async (event, handler) => {
    const id = await invoke("plugin:event|listen", { event });
    if (!handlers.has(event)) handlers.set(event, new Map());
    handlers.get(event).set(id, handler);
    return () => {
      if (handlers.get(event)?.delete(id)) {
        invoke("plugin:event|unlisten", { event, eventId: id }).catch(() => {});
      }
    };
  };
  // The shell delivers events by calling this in the page.
  const deliver = (event, payload) => {
    for (const handler of handlers.get(event)?.values() ?? []) {
      try {
        handler(payload);
      } catch (e) {
        console.error(e);
      }
    }
  };
  Object.defineProperty(window, "__WENVARA__", {
    value: Object.freeze({ invoke, listen, __deliver: deliver }),
  });
})();
