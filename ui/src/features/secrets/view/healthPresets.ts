import { compileSearch } from "./derive";

export const healthPresets = [
  { key: "secrets.health.unused", query: "is:unused", section: "unused" },
  { key: "secrets.health.orphan", query: "is:orphan", section: "orphans" },
  { key: "secrets.health.untagged", query: "is:untagged", section: "untagged" },
  { key: "secrets.health.noRotation", query: "-is:rotating", section: "rotation" },
  { key: "secrets.health.prodUnprotected", query: "is:prod -is:protected", section: "production" },
] as const;

export const compiledPresets = healthPresets.map((preset) => ({ ...preset, compiled: compileSearch(preset.query) }));

