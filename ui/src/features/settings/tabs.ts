import {
  FingerprintPattern,
  Globe,
  Info,
  KeyRound,
  Link2,
  Palette,
  Plug,
  Stethoscope,
  Trash2,
  Users,
  type LucideIcon,
} from "lucide-react";

export type SettingsTab =
  | "security"
  | "health"
  | "agents"
  | "browser"
  | "contacts"
  | "trash"
  | "backup"
  | "devices"
  | "appearance"
  | "about";

/** The tabs in display order, each with its icon; the hash is "#" + the id. */
export const SETTINGS_TABS: readonly { id: SettingsTab; icon: LucideIcon }[] = [
  { id: "security", icon: FingerprintPattern },
  { id: "health", icon: Stethoscope },
  { id: "agents", icon: Plug },
  { id: "browser", icon: Globe },
  { id: "contacts", icon: Users },
  { id: "trash", icon: Trash2 },
  { id: "backup", icon: KeyRound },
  { id: "devices", icon: Link2 },
  { id: "appearance", icon: Palette },
  { id: "about", icon: Info },
];

/** The tab a location hash names, or null when it names none. */
export function tabFromHash(hash: string): SettingsTab | null {
  const found = SETTINGS_TABS.find((tab) => `#${tab.id}` === hash);
  return found ? found.id : null;
}
