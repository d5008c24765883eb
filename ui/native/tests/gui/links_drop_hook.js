// Run by the test hook in the main window once its page has loaded: clicks
// links that ask for a new window and waits for the files the test drops.
const bridge = window.__WENVARA__;

// The clicks come first: the hook runs as a user gesture only until its
// first await.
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

let resolveDrop;
const dropped = new Promise((resolve) => (resolveDrop = resolve));
await bridge.listen("file-drop", (payload) => resolveDrop(payload));

const timeout = new Promise((resolve) => setTimeout(() => resolve(null), 10000));
const drop = await Promise.race([dropped, timeout]);
// Give the browser stub time to record anything started late.
await new Promise((resolve) => setTimeout(resolve, 1000));
return JSON.stringify({ drop, title: document.title, location: location.href });
