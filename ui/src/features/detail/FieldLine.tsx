import { Check, ChevronDown, Copy, EyeOff, Lock } from "lucide-react";
import { useCallback, useEffect, useRef, useState } from "react";
import { useTranslate } from "../../i18n";
import { secretPlaceholder } from "../../lib/fields";
import { useFocusPlan } from "../../lib/focusKeeper";
import { moveInMenu } from "../../lib/layerKeys";
import { useMenuUnderCover } from "../../lib/menuUnderCover";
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

const DOT_KEYS = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9];
/** The class of a line's menu button, the control that reveals it. */
export const MENU_BUTTON_CLASS = "field-row-chevron";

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
    <span className="totp-code" data-warn={left <= 5 ? "" : undefined}>
      <span className="totp-capsule">
        <span className="totp-digits">
          <span>{a}</span>
          <span className="totp-sep" aria-hidden="true" />
          <span>{b}</span>
        </span>
        <svg viewBox="0 0 24 24" width={18} height={18} role="img" aria-label={expiresText}>
          <title>{expiresText}</title>
          <circle className="totp-ring-track" cx={12} cy={12} r={8} />
          <circle className="totp-ring-fill" cx={12} cy={12} r={8} strokeDasharray={`${fraction * circumference} ${circumference}`} />
        </svg>
        <span className="text-xs tabular-nums">{left}</span>
      </span>
      {liveLeft > 0 && (
        <span className="totp-live" title={t("live.otp.hintTitle")}>
          <span className="totp-live-dot" aria-hidden="true" />
          {t("live.otp.hint", { time: minutesSeconds(liveLeft) })}
        </span>
      )}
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
    // The open menu takes its keys before the page around it: Escape closes it, the arrows move
    // through its items from its button as from an item.
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") {
        event.stopPropagation();
        setOpen(false);
      } else if (box.current?.contains(document.activeElement) && moveInMenu(box.current.querySelector("[role=menu]"), event.key)) {
        event.preventDefault();
        event.stopPropagation();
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
  const chevron = useRef<HTMLButtonElement | null>(null);
  const close = useCallback(() => setOpen(false), []);
  const menuRef = useMenuUnderCover<HTMLDivElement>(open, close, chevron);
  // The menu closes before the chosen action runs, giving the focus back to its button.
  const choose = (action: () => void) => () => {
    setOpen(false);
    chevron.current?.focus();
    action();
  };
  return (
    <div className="field-menu-wrap" ref={box}>
      <button
        ref={chevron}
        type="button"
        className={MENU_BUTTON_CLASS}
        data-line-control=""
        aria-label={t("secrets.fields.moreActions")}
        title={t("secrets.fields.moreActions")}
        aria-expanded={open}
        onClick={() => setOpen((was) => !was)}
      >
        <ChevronDown size={14} aria-hidden="true" />
      </button>
      {open && (
        <div ref={menuRef} role="menu" className="field-menu">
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
  const now = useSecondTick(reveal?.shownAt ?? null);
  const live = reveal?.otpLiveUntil !== undefined;
  const isOtp = (props.kind === "totp" || props.kind === "otp") && reveal?.totpPeriod !== undefined && reveal.totpExpiresAt !== undefined;
  const seconds = reveal ? countdownSeconds(reveal.expiresAt, now) : 0;
  const testId = slug ?? "";
  // Revealing swaps the menu button for Hide, and hiding (by hand, when the value's time is up or
  // the vault locks) swaps it back: a focus lost with the one goes to the other.
  const wrapRef = useFocusPlan<HTMLDivElement>((focused) => {
    const wrap = focused.closest(".field-line-wrap");
    return [() => wrap?.querySelector("[data-line-control]")];
  });
  return (
    <div ref={wrapRef} className="field-line-wrap" data-field={testId}>
      <div className="field-line">
        <button
          type="button"
          className="field-line-hit"
          disabled={neverReveal}
          title={neverReveal ? t("secrets.row.protectedTitle") : t("secrets.fields.copyHint")}
          onClick={props.onCopy}
        >
          <span className="field-line-label">
            <span className="field-line-label-text">{label}</span>
            {slug !== undefined && slug !== label && (
              <span className="field-line-slug" title={secretPlaceholder(props.secretName, slug)}>
                {slug}
              </span>
            )}
            {props.kind !== undefined && <span className="field-line-kind">{t(fieldKindLabelKey(props.kind as FieldKind))}</span>}
          </span>
          {neverReveal ? (
            <span className="field-line-value field-line-protected inline-flex items-center gap-1">
              <Lock size={12} aria-hidden="true" /> {t("secrets.row.protected")}
            </span>
          ) : reveal && isOtp ? (
            <span className="field-line-value secret-reveal-enter">
              <OtpDisplay reveal={reveal} now={now} />
            </span>
          ) : reveal ? (
            <span className="field-line-plain secret-revealed-value secret-reveal-enter select-all" data-revealed="">
              {reveal.value}
            </span>
          ) : (
            <span className="field-line-value">
              <span className="secret-dots" role="img" aria-label={t("secrets.fields.concealed")}>
                {DOT_KEYS.map((key) => (
                  <span key={key} />
                ))}
              </span>
            </span>
          )}
        </button>
        <div className="field-line-actions">
          <button
            type="button"
            className="field-line-copy inline-flex items-center gap-1 rounded-md px-1.5 py-1 hover:text-paper disabled:opacity-45"
            disabled={neverReveal}
            title={t("secrets.row.copyTitle")}
            onClick={props.onCopy}
          >
            {copied ? <Check size={14} aria-hidden="true" /> : <Copy size={14} aria-hidden="true" />}
            {copied ? (
              t("common.copied")
            ) : (
              <>
                {t("common.copy")}
                <span className="sr-only">{` – ${label}`}</span>
              </>
            )}
          </button>
          {reveal ? (
            <button data-line-control="" type="button" className="btn-icon" title={t("secrets.row.hideTitle")} aria-label={t("secrets.row.hideTitle")} onClick={props.onHide}>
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
        </div>
      </div>
      {reveal && !live && (
        <div className="reveal-countdown px-3 pb-2">
          <div className="reveal-drain">
            <div className="reveal-drain-fill" style={{ transform: `scaleX(${Math.min(1, (seconds * 1000) / REVEAL_SHOWN_MS)})` }} />
          </div>
          <span className="reveal-countdown-secs">{t("secrets.row.countdown", { seconds })}</span>
        </div>
      )}
    </div>
  );
}
