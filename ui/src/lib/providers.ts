// The provider catalogue: the services a secret can belong to, grouped for the provider picker.
// Provider texts are matched trimmed and lower-cased; anything else is shown as typed.

export type ProviderCategory =
  | "ai"
  | "cloud"
  | "hosting"
  | "vcs"
  | "payments"
  | "comms"
  | "database"
  | "monitoring"
  | "productivity"
  | "security"
  | "other";

export interface ProviderEntry {
  slug: string;
  label: string;
  category: ProviderCategory;
  hue: number;
}

/** Group headings of the picker; fixed texts, not catalogue keys. */
export const providerCategories: readonly { id: ProviderCategory; label: string }[] = [
  { id: "ai", label: "AI" },
  { id: "cloud", label: "Cloud" },
  { id: "hosting", label: "Hosting" },
  { id: "vcs", label: "Version control" },
  { id: "payments", label: "Payments" },
  { id: "comms", label: "Comms & email" },
  { id: "database", label: "Database" },
  { id: "monitoring", label: "Monitoring" },
  { id: "productivity", label: "Productivity" },
  { id: "security", label: "Security" },
  { id: "other", label: "Other" },
];

const rows: [ProviderCategory, [slug: string, label: string, hue: number][]][] = [
  ["ai", [
    ["openai", "OpenAI", 160],
    ["anthropic", "Anthropic", 24],
    ["google-ai", "Google AI / Gemini", 210],
    ["huggingface", "Hugging Face", 45],
    ["cohere", "Cohere", 280],
    ["mistral", "Mistral AI", 20],
    ["replicate", "Replicate", 300],
    ["elevenlabs", "ElevenLabs", 0],
  ]],
  ["cloud", [
    ["aws", "AWS", 30],
    ["gcp", "Google Cloud", 210],
    ["azure", "Azure", 205],
    ["cloudflare", "Cloudflare", 30],
    ["digitalocean", "DigitalOcean", 210],
    ["linode", "Linode / Akamai", 120],
    ["oracle", "Oracle Cloud", 0],
  ]],
  ["hosting", [
    ["vercel", "Vercel", 222],
    ["netlify", "Netlify", 180],
    ["railway", "Railway", 270],
    ["render", "Render", 190],
    ["fly", "Fly.io", 280],
    ["heroku", "Heroku", 265],
    ["cloudflare-pages", "Cloudflare Pages", 30],
  ]],
  ["vcs", [
    ["github", "GitHub", 222],
    ["gitlab", "GitLab", 25],
    ["bitbucket", "Bitbucket", 210],
  ]],
  ["payments", [
    ["stripe", "Stripe", 255],
    ["paypal", "PayPal", 210],
    ["square", "Square", 0],
    ["athmovil", "ATH Móvil", 145],
  ]],
  ["comms", [
    ["twilio", "Twilio", 0],
    ["sendgrid", "SendGrid", 210],
    ["mailgun", "Mailgun", 0],
    ["resend", "Resend", 0],
    ["postmark", "Postmark", 40],
    ["slack", "Slack", 0],
    ["discord", "Discord", 235],
    ["telegram", "Telegram", 200],
  ]],
  ["database", [
    ["supabase", "Supabase", 152],
    ["postgres", "Postgres", 205],
    ["mongodb", "MongoDB", 130],
    ["redis", "Redis", 0],
    ["planetscale", "PlanetScale", 260],
    ["firebase", "Firebase", 35],
    ["upstash", "Upstash", 120],
    ["neon", "Neon", 150],
  ]],
  ["monitoring", [
    ["datadog", "Datadog", 286],
    ["sentry", "Sentry", 280],
    ["grafana", "Grafana", 30],
  ]],
  ["productivity", [
    ["notion", "Notion", 0],
    ["linear", "Linear", 255],
    ["airtable", "Airtable", 40],
    ["figma", "Figma", 280],
  ]],
  ["security", [
    ["auth0", "Auth0", 15],
    ["okta", "Okta", 210],
    ["1password", "1Password", 212],
  ]],
  ["other", [
    ["shopify", "Shopify", 120],
    ["docker", "Docker", 213],
  ]],
];

export const providerCatalog: readonly ProviderEntry[] = rows.flatMap(([category, entries]) =>
  entries.map(([slug, label, hue]) => ({ slug, label, category, hue })),
);

const bySlug = new Map(providerCatalog.map((p) => [p.slug, p]));

export function normaliseProvider(text: string | null | undefined): string {
  return (text ?? "").trim().toLowerCase();
}

export function providerEntry(text: string | null | undefined): ProviderEntry | undefined {
  return bySlug.get(normaliseProvider(text));
}

/** The catalogue label, else the text unchanged. */
export function providerLabel(text: string): string {
  return providerEntry(text)?.label ?? text;
}

/** A stable hue for any provider text: the catalogue's, else one derived from the text. */
export function providerHue(text: string): number {
  const entry = providerEntry(text);
  if (entry) return entry.hue;
  let hue = 0;
  for (let i = 0; i < text.length; i++) hue = (hue * 31 + text.charCodeAt(i)) % 360;
  return hue;
}

/** The distinct providers of a list of provider texts, in list order; unknown texts become
 * entries of their own in the "other" group. */
export function providersInUse(texts: Iterable<string | null | undefined>): ProviderEntry[] {
  const seen = new Set<string>();
  const result: ProviderEntry[] = [];
  for (const text of texts) {
    const slug = normaliseProvider(text);
    if (slug === "" || seen.has(slug)) continue;
    seen.add(slug);
    result.push(bySlug.get(slug) ?? { slug, label: slug, category: "other", hue: providerHue(slug) });
  }
  return result;
}

/** The one or two letters a provider tile shows. */
export function providerInitials(slug: string): string {
  const parts = slug.split(/[^\p{L}\p{N}]+/u).filter((part) => part !== "");
  const first = parts[0];
  if (first === undefined) return "?";
  const second = parts[1];
  const text = second !== undefined ? `${[...first][0] ?? ""}${[...second][0] ?? ""}` : [...first].slice(0, 2).join("");
  return text.toUpperCase();
}
