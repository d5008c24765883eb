import { CircleCheck, FingerprintPattern, ShieldAlert, TriangleAlert } from "lucide-react";
import { useTranslate } from "../../../i18n";
import { SettingsCard } from "../SettingsCard";
import {
  configuredModeText,
  unlockCapabilityText,
  unlockSummary,
  type Capability,
  type UnlockStatus,
} from "./unlockText";

const TONES = {
  good: { icon: CircleCheck, className: "text-good" },
  warning: { icon: TriangleAlert, className: "text-warn" },
  bad: { icon: ShieldAlert, className: "text-bad" },
} as const;

export function UnlockMethodCard({ status, capability }: { status: UnlockStatus; capability: Capability | null }) {
  const t = useTranslate();
  const summary = unlockSummary(status, capability);
  const tone = TONES[summary.tone];
  const entry =
    status.keystore_entry_present === null
      ? "unknown"
      : status.keystore_entry_present
        ? "present"
        : "missing";
  const rows: [string, string, string?][] = [
    [t("settings.security.unlock.touchIdRow"), unlockCapabilityText(capability, t)],
    [t("settings.security.unlock.keystoreRow"), t(`settings.security.unlock.entry.${entry}`)],
    [t("settings.security.unlock.modeRow"), configuredModeText(status.configured_mode, t)],
    [
      t("settings.security.unlock.aclRow"),
      status.biometric_available
        ? t("settings.security.unlock.acl.allowed")
        : t("settings.security.unlock.acl.notarizationRequired"),
      t("settings.security.unlock.aclRow.tooltip"),
    ],
  ];
  if (status.configured_biometric !== null) {
    rows.push([
      t("settings.security.unlock.lastWriteRow"),
      status.configured_biometric ? t("settings.security.unlock.yes") : t("settings.security.unlock.no"),
    ]);
  }
  return (
    <SettingsCard
      icon={FingerprintPattern}
      title={t("settings.security.unlock.title")}
      aside={<span className="text-xs text-paper-faint">{status.os}</span>}
    >
      <p className={`flex items-center gap-2 text-sm ${tone.className}`} data-tone={summary.tone}>
        <tone.icon size={16} aria-hidden="true" />
        {t(summary.key)}
      </p>
      <dl className="grid grid-cols-[auto_1fr] gap-x-4 gap-y-1 text-sm">
        {rows.map(([label, value, tooltip]) => (
          <div key={label} className="contents">
            <dt className="text-paper-dim" title={tooltip}>
              {label}
            </dt>
            <dd className="text-paper">{value}</dd>
          </div>
        ))}
      </dl>
    </SettingsCard>
  );
}
