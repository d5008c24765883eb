// The passphrase the page proposes, for a new vault and for backups alike.

/** 24 random bytes in URL-safe base64 without padding: 32 characters. */
export function generatePassphrase(random: (bytes: Uint8Array) => Uint8Array = (b) => crypto.getRandomValues(b)): string {
  const bytes = random(new Uint8Array(24));
  let binary = "";
  for (const byte of bytes) binary += String.fromCharCode(byte);
  // The raw bytes are the passphrase in another form; they do not outlive this call.
  bytes.fill(0);
  return btoa(binary).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
}
