// Run in the main window once its page has loaded: reads the chord the page
// would show, locks the vault so the test sees (in the stand-in daemon's log)
// that it has been read, then waits for the desktop to change it.
const bridge = window.__WENVARA__;
const poll = async (done) => {
  for (let i = 0; i < 400; i++) {
    const chord = await bridge.invoke("quick_access_shortcut_status");
    if (done(chord)) return chord;
    await new Promise((r) => setTimeout(r, 50));
  }
  return null;
};
const first = await poll((chord) => chord !== null);
await bridge.invoke("vault_lock").catch(() => null);
const second = await poll((chord) => chord !== first);
return JSON.stringify({ first, second });
