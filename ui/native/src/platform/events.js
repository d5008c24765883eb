// Injected at document start after the command bridge, into the page's own
// script world: window.__WENVARA__.
// invoke(cmd, args) resolves with the command's result and rejects with its
// error value exactly as the native side sent it (an object or a text); it
// reaches the native side through the bridge's own world (see ipc.js).
// listen(event, handler) resolves to a function that stops listening; the
// handler receives the event's payload.
(() => {
  const waiting = new Map();
  let lastId = 0;
  window.addEventListener("wenvara:reply", (event) => {
    if (typeof event.detail !== "string") return;
    const { id, text } = JSON.parse(event.detail);
    const settle = waiting.get(id);
    if (!settle) return;
    waiting.delete(id);
    settle(JSON.parse(text));
  });
  const invoke = (cmd, args) =>
    new Promise((resolve, reject) => {
      const id = ++lastId;
      waiting.set(id, (reply) => (reply.ok ? resolve(reply.value) : reject(reply.error)));
      const request = JSON.stringify({
        id,
        cmd: String(cmd),
        args: JSON.stringify(args === undefined ? {} : args),
      });
      const taken = !window.dispatchEvent(
        new CustomEvent("wenvara:invoke", { detail: request, cancelable: true }),
      );
      if (!taken) {
        waiting.delete(id);
        reject("the native bridge is not available");
      }
    });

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
