// A provider suggestion for a new secret, from the look of its value or, failing that, its name.
// Only a suggestion for the picker: nothing is set from it.

// Vendors' published token forms, tested in order at the start of the trimmed value.
const valueForms: [RegExp, string][] = [
  [/^sk-ant-/, "anthropic"], // before OpenAI, whose prefix it extends
  [/^sk-[A-Za-z0-9]/, "openai"],
  [/^(?:sk|rk|pk)_(?:live|test)_/, "stripe"],
  [/^gh[pousr]_/, "github"],
  [/^github_pat_/, "github"],
  [/^glpat-/, "gitlab"],
  [/^xox[abprs]-/, "slack"],
  [/^AKIA[A-Z0-9]{16}/, "aws"],
  [/^ASIA[A-Z0-9]{16}/, "aws"],
  [/^SG\.[A-Za-z0-9_-]{20,}/, "sendgrid"],
  [/^AC[0-9a-f]{32}/, "twilio"],
  [/^dop_v1_/, "digitalocean"],
  [/^sbp_/, "supabase"],
  [/^re_[A-Za-z0-9]/, "resend"],
  [/^key-[0-9a-f]{32}/, "mailgun"],
  [/^shpat_/, "shopify"],
  [/^eyJ[A-Za-z0-9_-]*\.[A-Za-z0-9_-]+\./, "supabase"],
];

// Whole words of an upper-cased name: a word stands at the start or after "_" and ends at the
// end or before "_".
function words(...alternatives: string[]): RegExp {
  return new RegExp(`(?:^|_)(?:${alternatives.join("|")})(?:_|$)`);
}

const nameForms: [RegExp, string][] = [
  [words("GITHUB", "GH"), "github"],
  [words("GITLAB"), "gitlab"],
  [words("STRIPE"), "stripe"],
  [words("PAYPAL"), "paypal"],
  [words("AWS", "S3"), "aws"],
  [words("VERCEL"), "vercel"],
  [words("NETLIFY"), "netlify"],
  [words("OPENAI"), "openai"],
  [words("ANTHROPIC", "CLAUDE"), "anthropic"],
  [words("GEMINI", "GOOGLE_AI"), "google-ai"],
  [words("SUPABASE"), "supabase"],
  [words("RAILWAY"), "railway"],
  [words("RENDER"), "render"],
  [words("CLOUDFLARE", "CF"), "cloudflare"],
  [words("GCP", "GOOGLE"), "gcp"],
  [words("AZURE"), "azure"],
  [words("TWILIO"), "twilio"],
  [words("SENDGRID"), "sendgrid"],
  [words("RESEND"), "resend"],
  [words("SLACK"), "slack"],
  [words("DISCORD"), "discord"],
  [words("NOTION"), "notion"],
  [words("LINEAR"), "linear"],
  [words("POSTGRES", "PG", "DATABASE"), "postgres"],
  [/(?:^|_)MONGO/, "mongodb"],
  [words("REDIS"), "redis"],
  [words("FIREBASE"), "firebase"],
  [words("SENTRY"), "sentry"],
  [words("DATADOG"), "datadog"],
  [words("SHOPIFY"), "shopify"],
  [words("DIGITALOCEAN", "DO"), "digitalocean"],
];

/**
 * The provider slug suggested for a secret, or null. Pass the typed value only while the value
 * is pasted (store mode); a generated secret has no value yet, so pass null and only the name
 * is read.
 */
export function detectProvider(name: string, value: string | null | undefined): string | null {
  const trimmed = value?.trim() ?? "";
  if (trimmed !== "") {
    for (const [form, slug] of valueForms) if (form.test(trimmed)) return slug;
  }
  const upper = name.trim().toUpperCase();
  for (const [form, slug] of nameForms) if (form.test(upper)) return slug;
  return null;
}
