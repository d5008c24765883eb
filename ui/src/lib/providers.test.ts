import { describe, expect, it } from "vitest";
import { detectProvider } from "./detectProvider";
import { providerCatalog, providerHue, providerInitials, providerLabel, providersInUse } from "./providers";

describe("detectProvider", () => {
  const hex32 = "0123456789abcdef0123456789abcdef";
  it.each([
    ["a value that looks like an AWS key wins over the name", "STRIPE_KEY", "AKIAABCDEFGHIJKLMNOP", "aws"],
    ["temporary AWS key", "X", "ASIAABCDEFGHIJKLMNOP", "aws"],
    ["Anthropic before OpenAI", "OPENAI_KEY", "sk-ant-api03-abc", "anthropic"],
    ["OpenAI project key", "X", "sk-proj-abc", "openai"],
    ["Stripe restricted test key", "X", "rk_test_51H", "stripe"],
    ["Stripe key needs a mode", "X", "sk_prod_abc", null],
    ["GitHub classic token", "X", "ghp_abcdef", "github"],
    ["GitHub fine-grained token", "X", "github_pat_11AB", "github"],
    ["GitLab token", "X", "glpat-xyz", "gitlab"],
    ["Slack bot token", "X", "xoxb-123-456", "slack"],
    ["SendGrid needs 20 characters after the dot", "X", "SG.abcdefghijklmnopqrst", "sendgrid"],
    ["SendGrid too short falls back to the name", "GH_TOKEN", "SG.short", "github"],
    ["Twilio account SID", "X", `AC${hex32}`, "twilio"],
    ["Mailgun legacy key", "X", `key-${hex32}`, "mailgun"],
    ["DigitalOcean token", "X", "dop_v1_abc", "digitalocean"],
    ["Supabase token", "X", "sbp_abc", "supabase"],
    ["Resend key", "X", "re_abc", "resend"],
    ["Shopify admin token", "X", "shpat_abc", "shopify"],
    ["a JSON Web Token", "X", "eyJhbGciOiJIUzI1NiJ9.eyJyb2xlIjoiYW5vbiJ9.sig", "supabase"],
    ["leading blanks are ignored", "X", "  ghs_abc", "github"],
    ["a blank value reads the name", "PG_URL", "   ", "postgres"],
    ["generate mode reads only the name", "MONGODB_URI", null, "mongodb"],
    ["Google AI before Google Cloud", "GOOGLE_AI_KEY", null, "google-ai"],
    ["plain Google is Google Cloud", "GOOGLE_KEY", null, "gcp"],
    ["a word needs its boundaries", "DOCKER_TOKEN", null, null],
    ["DO as a word", "DO_TOKEN", null, "digitalocean"],
    ["lower-case names are upper-cased", " my_stripe_key ", null, "stripe"],
    ["a word inside another is no match", "GITHUBS", null, null],
    ["MONGO may run on", "APP_MONGOX", null, "mongodb"],
    ["nothing known", "MY_SECRET", "hunter2", null],
  ])("%s", (_, name, value, expected) => {
    expect(detectProvider(name, value)).toBe(expected);
  });
});

describe("provider catalogue", () => {
  it("holds 57 providers with unique slugs", () => {
    expect(providerCatalog).toHaveLength(57);
    expect(new Set(providerCatalog.map((p) => p.slug)).size).toBe(57);
  });

  it("labels known texts by the catalogue and others as typed", () => {
    expect(providerLabel("  GitHub ")).toBe("GitHub");
    expect(providerLabel("Acme Pay")).toBe("Acme Pay");
  });

  it("lists providers in use normalised, once each, unknown ones as their own entry", () => {
    expect(providersInUse(["Stripe ", "stripe", "", null, "Acme", "aws"])).toEqual([
      { slug: "stripe", label: "Stripe", category: "payments", hue: 255 },
      { slug: "acme", label: "acme", category: "other", hue: providerHue("acme") },
      { slug: "aws", label: "AWS", category: "cloud", hue: 30 },
    ]);
  });

  it("derives the hue of unknown providers from their UTF-16 code units", () => {
    // ((0 * 31 + 97) * 31 + 98) mod 360
    expect(providerHue("ab")).toBe((97 * 31 + 98) % 360);
    expect(providerHue("stripe")).toBe(255);
  });

  it.each([
    ["google-ai", "GA"],
    ["aws", "AW"],
    ["x", "X"],
    ["1password", "1P"],
    ["--", "?"],
    ["ath móvil", "AM"],
  ])("initials of %s are %s", (slug, initials) => {
    expect(providerInitials(slug)).toBe(initials);
  });
});
