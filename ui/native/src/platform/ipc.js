// Injected at document start into every page of ours: the command bridge.
// invoke(cmd, args) resolves with the command's result and rejects with its
// error value exactly as the native side sent it (an object or a text).
(() => {
  const channel = window.webkit.messageHandlers.wenvara;
  const invoke = (cmd, args) =>
    channel
      .postMessage({ cmd: String(cmd), args: JSON.stringify(args === undefined ? {} : args) })
      .then((text) => {
        const reply = JSON.parse(text);
        if (reply.ok) return reply.value;
        throw reply.error;
      });
  Object.defineProperty(window, "__WENVARA__", {
    value: Object.freeze({ invoke }),
    configurable: true,
  });
})();
