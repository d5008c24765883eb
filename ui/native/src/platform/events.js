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
  // The reads the page polls. When one answers with the very text it answered
  // last time, the value parsed then is handed over again: an unchanged answer
  // makes no new objects, and the page's own comparison ends at once. Every
  // other command's reply is parsed afresh, and none that may carry a secret
  // value is kept here.
  const polledReads = new Set([
    "audit_log",
    "list_deleted_secrets",
    "list_grants",
    "list_secrets",
    "pending_approvals",
    "pending_reveal_requests",
    "rotation_due",
    "secret_health_scan",
    "space_list",
    "sync_status",
    "vault_status",
  ]);
  const lastReplies = new Map();
  const parseReply = (key, text) => {
    const last = key === null ? undefined : lastReplies.get(key);
    if (last !== undefined && last.text === text) return last.reply;
    const reply = JSON.parse(text);
    if (key !== null) lastReplies.set(key, { text, reply });
    return reply;
  };
  // The detail is the invocation's id, a blank and the reply envelope (see ipc.js).
  window.addEventListener("wenvara:reply", (event) => {
    if (typeof event.detail !== "string") return;
    const blank = event.detail.indexOf(" ");
    const id = Number(event.detail.slice(0, blank));
    const settle = waiting.get(id);
    if (blank < 0 || !settle) return;
    waiting.delete(id);
    settle(event.detail.slice(blank + 1));
  });
  const invoke = (cmd, args) =>
    new Promise((resolve, reject) => {
      const id = ++lastId;
      const argsText = JSON.stringify(args === undefined ? {} : args);
      const key = polledReads.has(String(cmd)) ? `${cmd} ${argsText}` : null;
      waiting.set(id, (text) => {
        const reply = parseReply(key, text);
        if (reply.ok) resolve(reply.value);
        else reject(reply.error);
      });
      const request = JSON.stringify({ id, cmd: String(cmd), args: argsText });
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
