// The kind templates the add dialog builds from, in the order the kind picker shows them, and
// the field kinds with their labels, icons and inputs. Kinds this page does not know read as
// `generic`.
import {
  CalendarDays,
  Cloud,
  CreditCard,
  Database,
  FileCode,
  KeyRound,
  Link,
  LogIn,
  Mail,
  Phone,
  ScrollText,
  Shield,
  ShieldCheck,
  StickyNote,
  Terminal,
  Ticket,
  Timer,
  Type,
  UserRound,
  Webhook,
  Wifi,
  type LucideIcon,
} from "lucide-react";
import type { FieldKind, SecretKind } from "./types/secret";

export interface TemplateField {
  slug: string;
  kind: FieldKind;
  labelKey: string;
  optional: boolean;
}

export interface KindTemplate {
  kind: SecretKind;
  icon: LucideIcon;
  titleKey: string;
  blurbKey: string;
  primary: { labelKey: string; multiline: boolean; strength: boolean };
  fields: TemplateField[];
}

type FieldRow = [slug: string, kind: FieldKind, optional?: "optional"];

function template(
  kind: SecretKind,
  icon: LucideIcon,
  primary: string,
  flags: { multiline?: boolean; strength?: boolean },
  fields: FieldRow[],
): KindTemplate {
  return {
    kind,
    icon,
    titleKey: `secrets.add.kind.${kind}`,
    blurbKey: `secrets.tpl.${kind}.blurb`,
    primary: { labelKey: `secrets.field.${primary}`, multiline: flags.multiline ?? false, strength: flags.strength ?? false },
    fields: fields.map(([slug, fieldKind, optional]) => ({
      slug,
      kind: fieldKind,
      labelKey: `secrets.field.${slug}`,
      optional: optional === "optional",
    })),
  };
}

export const kindTemplates: readonly KindTemplate[] = [
  template("login", LogIn, "password", { strength: true }, [
    ["username", "text"],
    ["url", "url", "optional"],
    ["otp", "totp", "optional"],
    ["recovery_codes", "note", "optional"],
  ]),
  template("password", KeyRound, "password", { strength: true }, [
    ["username", "text", "optional"],
    ["url", "url", "optional"],
  ]),
  template("api_key", Webhook, "api_secret", {}, [
    ["access_key_id", "text", "optional"],
    ["endpoint", "url", "optional"],
    ["account_id", "text", "optional"],
  ]),
  template("token", Ticket, "token", {}, [["url", "url", "optional"]]),
  template("database", Database, "password", { strength: true }, [
    ["username", "text"],
    ["host", "text"],
    ["port", "text", "optional"],
    ["database", "text", "optional"],
    ["url", "url", "optional"],
  ]),
  template("cloud", Cloud, "secret_key", {}, [
    ["access_key_id", "text"],
    ["region", "text", "optional"],
    ["account_id", "text", "optional"],
    ["endpoint", "url", "optional"],
  ]),
  template("credit_card", CreditCard, "card_number", {}, [
    ["cardholder", "text"],
    ["cvv", "password"],
    ["expiration", "date"],
    ["pin", "password", "optional"],
  ]),
  template("ssh_key", Terminal, "private_key", { multiline: true }, [
    ["public_key", "text", "optional"],
    ["passphrase", "password", "optional"],
    ["host", "text", "optional"],
  ]),
  template("wifi", Wifi, "password", { strength: true }, [
    ["ssid", "text"],
    ["security", "text", "optional"],
  ]),
  template("identity", UserRound, "full_name", {}, [
    ["email", "email", "optional"],
    ["phone", "phone", "optional"],
    ["address", "note", "optional"],
  ]),
  template("cert", ScrollText, "cert", { multiline: true }, [["passphrase", "password", "optional"]]),
  template("secure_note", StickyNote, "note", { multiline: true }, []),
  template("env", FileCode, "value", {}, []),
  template("generic", Shield, "value", {}, []),
];

const byKind = new Map<string, KindTemplate>(kindTemplates.map((t) => [t.kind, t]));
const genericTemplate = byKind.get("generic") as KindTemplate;

/** The template of a kind; unknown kinds get the generic one. */
export function templateFor(kind: string | null | undefined): KindTemplate {
  return (kind ? byKind.get(kind) : undefined) ?? genericTemplate;
}

export function kindIcon(kind: string | null | undefined): LucideIcon {
  return templateFor(kind).icon;
}

/** Field kinds in the order every field-kind select lists them. */
export const fieldKinds: readonly FieldKind[] = ["password", "text", "totp", "otp", "url", "email", "phone", "date", "note"];

export function fieldKindLabelKey(kind: FieldKind): string {
  return `secrets.fieldKind.${kind}`;
}

const maskedKinds: ReadonlySet<FieldKind> = new Set(["password", "otp", "totp"]);

/** Whether values of this kind are typed into a password input. */
export function isMaskedFieldKind(kind: FieldKind): boolean {
  return maskedKinds.has(kind);
}

export const fieldKindIcons: Readonly<Record<FieldKind, LucideIcon>> = {
  text: Type,
  password: KeyRound,
  otp: ShieldCheck,
  totp: Timer,
  url: Link,
  note: StickyNote,
  email: Mail,
  phone: Phone,
  date: CalendarDays,
};

export interface FieldInput {
  type: "password" | "url" | "email" | "tel" | "text";
  inputMode?: "url" | "email" | "tel";
}

export function fieldInputFor(kind: FieldKind): FieldInput {
  if (isMaskedFieldKind(kind)) return { type: "password" };
  switch (kind) {
    case "url":
      return { type: "url", inputMode: "url" };
    case "email":
      return { type: "email", inputMode: "email" };
    case "phone":
      return { type: "tel", inputMode: "tel" };
    default:
      return { type: "text" };
  }
}

/** A field identifier as typed, normalised: lower case, anything but a-z, 0-9 and "_" as "_". */
export function normaliseFieldId(text: string): string {
  return text.toLowerCase().replace(/[^a-z0-9_]/g, "_");
}
