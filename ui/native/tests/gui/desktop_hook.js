// Run in the main window once its page has loaded: waits for the desktop's
// answer to the shortcut binding and reports the chord the page would show.
const bridge = window.__WENVARA__;
let chord = null;
for (let i = 0; i < 200 && chord === null; i++) {
  chord = await bridge.invoke("quick_access_shortcut_status");
  if (chord === null) await new Promise((r) => setTimeout(r, 50));
}
return JSON.stringify({ chord });
