// Run by the test hook in the main window once its page has loaded: clicks
// links that ask for a new window, then, once it listens for drops, asks for
// the files the test drops and waits for them.
const bridge = window.__WENVARA__;

// The clicks come first: the hook runs as a user gesture only until its
// first await. The last link is one the browser opens: once the browser stub
// has recorded it, the test has seen everything the clicks started.
const click = (href) => {
  const link = document.createElement("a");
  link.href = href;
  link.target = "_blank";
  link.rel = "noopener noreferrer";
  document.body.append(link);
  link.click();
  link.remove();
};
click("https://example.org/docs?x=1&y=2");
click("javascript:document.title='ran'");
click("file:///etc/hostname");
click("https://example.org/last");

let resolveDrop;
const dropped = new Promise((resolve) => (resolveDrop = resolve));
await bridge.listen("file-drop", (payload) => resolveDrop(payload));
window.webkit.messageHandlers.testHookDrop.postMessage("drop");

// Only a bound for a drop that never comes.
const timeout = new Promise((resolve) => setTimeout(() => resolve(null), 60000));
const drop = await Promise.race([dropped, timeout]);
return JSON.stringify({ drop, title: document.title, location: location.href });
