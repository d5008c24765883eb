import { busyButton } from "../lib/busyButton";

/** The on/off control: a button with role switch. */
export function ToggleSwitch({
  checked,
  label,
  disabled = false,
  busy = false,
  onChange,
}: {
  checked: boolean;
  label: string;
  /** Nothing to switch yet (its setting still unread). */
  disabled?: boolean;
  /** Its change runs: it says so and takes no press until it is done. */
  busy?: boolean;
  onChange: (next: boolean) => void;
}) {
  return (
    <button
      type="button"
      role="switch"
      aria-checked={checked}
      aria-label={label}
      {...busyButton(busy, disabled)}
      onClick={() => onChange(!checked)}
      className={[
        "relative inline-flex h-6 w-11 shrink-0 items-center rounded-full p-0.5 transition-colors disabled:cursor-not-allowed disabled:opacity-50 aria-disabled:cursor-not-allowed aria-disabled:opacity-50",
        checked ? "bg-[color-mix(in_srgb,var(--color-accent)_70%,transparent)]" : "bg-[color-mix(in_srgb,var(--color-ink-600)_70%,transparent)]",
      ].join(" ")}
    >
      <span
        aria-hidden="true"
        className={["h-[18px] w-[18px] rounded-full bg-white transition-transform", checked ? "translate-x-5" : "translate-x-0"].join(" ")}
      />
    </button>
  );
}
