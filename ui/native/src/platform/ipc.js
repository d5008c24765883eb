// Injected at document start into the top frame of our pages, in the
// bridge's own script world: the native message handler exists only there,
// so no other script or frame can post to it. The page asks through
// "wenvara:invoke" events on its window (see events.js); each answer goes
// back as a "wenvara:reply" event whose detail is the invocation's id, a
// blank and the native side's reply envelope as it came: the envelope is
// never wrapped in JSON again, so a long list is not escaped and unescaped on
// every poll.
(() => {
  const channel = window.webkit.messageHandlers.wenvara;
  const reply = (id, text) =>
    window.dispatchEvent(new CustomEvent("wenvara:reply", { detail: `${id} ${text}` }));
  window.addEventListener("wenvara:invoke", (event) => {
    if (typeof event.detail !== "string") return;
    let request;
    try {
      request = JSON.parse(event.detail);
    } catch {
      return;
    }
    // Tells the page its invocation was taken up.
    event.preventDefault();
    const { id, cmd, args } = request;
    channel.postMessage({ cmd: String(cmd), args: String(args) }).then(
      (text) => reply(id, text),
      (error) => reply(id, JSON.stringify({ ok: false, error: String(error?.message ?? error) })),
    );
  });
})();
