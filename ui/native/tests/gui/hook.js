// Run by the test hook in the main window once its page has loaded: the
// async function body's result is printed for gui_test.py.
const bridge = window.__WENVARA__;
const settle = (promise) =>
  promise.then(
    (value) => ({ value }),
    (error) => ({ error }),
  );
const until = async (test) => {
  for (let i = 0; i < 100 && !test(); i++) await new Promise((r) => setTimeout(r, 50));
  return test();
};

const opened = [];
const unlisten = await bridge.listen("open-secret", (name) => opened.push(name));
const openSecret = await settle(bridge.invoke("open_secret_in_main", { name: "db/password" }));
await until(() => opened.length > 0);
unlisten();

const version = () => document.querySelector('[data-testid="version"]')?.textContent;
await until(() => version());
const policy = (await fetch("/secrets")).headers.get("content-security-policy");

// Leaving our origin and opening windows are refused; the page stays put.
const newWindow = window.open("/index.html#/popover");
const link = document.createElement("a");
link.href = "https://example.invalid/";
document.body.append(link);
link.click();
await new Promise((r) => setTimeout(r, 500));

// The native message handler lives only in the bridge's own script world:
// nothing in the page's world (or any frame) can post to it directly.
const handlerInPageWorld = typeof window.webkit?.messageHandlers?.wenvara;

return JSON.stringify({
  handlerInPageWorld,
  version: await settle(bridge.invoke("plugin:app|version")),
  chord: await settle(bridge.invoke("quick_access_shortcut_status")),
  quickAccess: [
    await settle(bridge.invoke("quick_access_toggle")),
    await settle(bridge.invoke("quick_access_hide")),
    await settle(bridge.invoke("popover_hide")),
  ],
  blurHide: await settle(bridge.invoke("set_blur_hide_suspended", { suspended: false })),
  unknown: await settle(bridge.invoke("x", {})),
  granted: await settle(bridge.invoke("plugin:path|basename", {})),
  notGranted: await settle(bridge.invoke("plugin:dialog|message", {})),
  badArgument: await settle(bridge.invoke("open_secret_in_main", {})),
  daemonDown: await settle(bridge.invoke("vault_lock", {})),
  openSecret,
  opened,
  shownVersion: version(),
  policy,
  title: document.title,
  newWindow: newWindow === null,
  location: location.href,
  violations: window.__testPolicyViolations,
});
