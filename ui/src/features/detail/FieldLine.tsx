import { Check, ChevronDown, Copy, EyeOff, Lock } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { useTranslate } from "../../i18n";
import { secretPlaceholder } from "../../lib/fields";
import { fieldKindLabelKey } from "../../lib/templates";
import type { FieldKind } from "../../lib/types";
import { countdownSeconds, REVEAL_SHOWN_MS, type RevealState } from "../../lib/revealTiming";
import { minutesSeconds, otpHalves } from "./detailModel";
import { useSecondTick } from "./useSecondTick";

export interface FieldLineProps {
  secretName: string;
  label: string;
  slug?: string;
  kind?: string;
  neverReveal: boolean;
  reveal: RevealState | null;
  copied: boolean;
  onCopy: () => void;
  onReveal: () => void;
  onHide: () => void;
  onLargeType?: () => void;
  onCopyPlaceholder?: () => void;
}

const DOTS = "••••••••••";

function OtpDisplay({ reveal, now }: { reveal: RevealState; now: number }) {
  const t = useTranslate();
  const [a, b] = otpHalves(reveal.value);
  const period = reveal.totpPeriod ?? 30;
  const left = countdownSeconds(reveal.totpExpiresAt ?? now, now);
  const fraction = Math.min(1, Math.max(0, left / period));
  const circumference = 2 * Math.PI * 8;
  const liveLeft = reveal.otpLiveUntil !== undefined ? countdownSeconds(reveal.otpLiveUntil, now) : 0;
  const expiresText = t("secrets.fields.totpExpiresIn", { seconds: left });
  return (
    <span className="field-otp" data-warn={left <= 5 ? "" : undefined}>
      <span className="font-mono">{a}</span>
      <span className="field-otp-sep" aria-hidden="true">
        {" "}
      </span>
      <span className="font-mono">{b}</span>
      <svg viewBox="0 0 24 24" width={18} height={18} role="img" aria-label={expiresText}>
        <title>{expiresText}</title>
        <circle cx={12} cy={12} r={8} fill="none" stroke="currentColor" strokeOpacity={0.2} strokeWidth={2} />
        <circle
          cx={12}
          cy={12}
          r={8}
          fill="none"
          stroke="currentColor"
          strokeWidth={2}
          strokeDasharray={`${fraction * circumference} ${circumference}`}
        />
      </svg>
      <span>{left}</span>
      {liveLeft > 0 && <span title={t("live.otp.hintTitle")}>{t("live.otp.hint", { time: minutesSeconds(liveLeft) })}</span>}
    </span>
  );
}

function FieldMenu({
  secretName,
  slug,
  neverReveal,
  onReveal,
  onLargeType,
  onCopyPlaceholder,
}: Pick<FieldLineProps, "secretName" | "slug" | "neverReveal" | "onReveal" | "onLargeType" | "onCopyPlaceholder">) {
  const t = useTranslate();
  const [open, setOpen] = useState(false);
  const box = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (!open) return undefined;
    const onDown = (event: PointerEvent) => {
      if (box.current && !box.current.contains(event.target as Node)) setOpen(false);
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") {
        event.stopPropagation();
        setOpen(false);
      }
    };
    document.addEventListener("pointerdown", onDown);
    document.addEventListener("keydown", onKey, true);
    return () => {
      document.removeEventListener("pointerdown", onDown);
      document.removeEventListener("keydown", onKey, true);
    };
  }, [open]);
  const placeholder = secretPlaceholder(secretName, slug);
  // The menu closes before the chosen action runs.
  const choose = (action: () => void) => () => {
    setOpen(false);
    action();
  };
  return (
    <div className="field-menu-wrap" ref={box}>
      <button
        type="button"
        className="btn-icon"
        aria-label={t("secrets.fields.moreActions")}
        title={t("secrets.fields.moreActions")}
        aria-expanded={open}
        onClick={() => setOpen((was) => !was)}
      >
        <ChevronDown size={14} aria-hidden="true" />
      </button>
      {open && (
        <div role="menu" className="field-menu">
          {neverReveal ? (
            <p className="field-menu-note">{t("secrets.fields.protectedNote")}</p>
          ) : (
            <>
              <button type="button" role="menuitem" className="field-menu-item" onClick={choose(onReveal)}>
                {t("secrets.fields.menu.reveal")}
              </button>
              {onLargeType && (
                <button type="button" role="menuitem" className="field-menu-item" onClick={choose(onLargeType)}>
                  {t("secrets.fields.menu.largeType")}
                </button>
              )}
              <div className="field-menu-sep" role="separator" />
            </>
          )}
          {onCopyPlaceholder && (
            <button type="button" role="menuitem" className="field-menu-item" title={placeholder} onClick={choose(onCopyPlaceholder)}>
              {t("secrets.fields.menu.copyPlaceholder")}
            </button>
          )}
        </div>
      )}
    </div>
  );
}

/** One value of a secret: hidden until revealed, copied through the native side. */
export function FieldLine(props: FieldLineProps) {
  const t = useTranslate();
  const { label, slug, neverReveal, reveal, copied } = props;
  const now = useSecondTick(reveal !== null);
  const live = reveal?.otpLiveUntil !== undefined;
  const isOtp = (props.kind === "totp" || props.kind === "otp") && reveal?.totpPeriod !== undefined && reveal.totpExpiresAt !== undefined;
  const seconds = reveal ? countdownSeconds(reveal.expiresAt, now) : 0;
  const testId = slug ?? "";
  return (
    <div className="field-line" data-field={testId}>
      <button
        type="button"
        className="field-line-main"
        disabled={neverReveal}
        title={neverReveal ? t("secrets.row.protectedTitle") : t("secrets.fields.copyHint")}
        onClick={props.onCopy}
      >
        <span className="field-label">{label}</span>
        {slug !== undefined && slug !== label && (
          <span className="font-mono text-xs text-paper-faint" title={secretPlaceholder(props.secretName, slug)}>
            {slug}
          </span>
        )}
        {props.kind !== undefined && <span className="field-line-kind">{t(fieldKindLabelKey(props.kind as FieldKind))}</span>}
        <span className="field-value">
          {neverReveal ? (
            <>
              <Lock size={12} aria-hidden="true" /> {t("secrets.row.protected")}
            </>
          ) : reveal && isOtp ? (
            <OtpDisplay reveal={reveal} now={now} />
          ) : reveal ? (
            <span className="select-all font-mono" data-revealed="">
              {reveal.value}
            </span>
          ) : (
            <span aria-label={t("secrets.fields.concealed")}>{DOTS}</span>
          )}
        </span>
      </button>
      <button type="button" className="btn-secondary" disabled={neverReveal} title={t("secrets.row.copyTitle")} onClick={props.onCopy}>
        {copied ? <Check size={14} aria-hidden="true" /> : <Copy size={14} aria-hidden="true" />}
        {copied ? t("common.copied") : `${t("common.copy")} – ${label}`}
      </button>
      {reveal ? (
        <button type="button" className="btn-icon" title={t("secrets.row.hideTitle")} aria-label={t("secrets.row.hideTitle")} onClick={props.onHide}>
          <EyeOff size={14} aria-hidden="true" />
        </button>
      ) : (
        <FieldMenu
          secretName={props.secretName}
          slug={slug}
          neverReveal={neverReveal}
          onReveal={props.onReveal}
          onLargeType={props.onLargeType}
          onCopyPlaceholder={props.onCopyPlaceholder}
        />
      )}
      {reveal && !live && (
        <div className="field-countdown">
          <div className="field-countdown-bar" style={{ width: `${Math.min(100, (seconds * 1000 * 100) / REVEAL_SHOWN_MS)}%` }} />
          <span>{t("secrets.row.countdown", { seconds })}</span>
        </div>
      )}
    </div>
  );
}
