import type { SecretMeta } from "../../lib/types";

/** The line a row shows under the secret's name: its purpose, else its provider and environment. */
export function secretRowLine(secret: SecretMeta): string {
  const purpose = (secret.purpose ?? "").trim();
  if (purpose !== "") return purpose;
  return [secret.inventory?.provider, secret.env].filter((part) => part !== null && part !== undefined && part !== "").join(" · ");
}
