/** The product mark: a keyhole between two curly braces. */
export function KeyholeMark({
  size = 20,
  unlocking = false,
  className,
}: {
  size?: number;
  unlocking?: boolean;
  className?: string;
}) {
  const classes = ["keyhole-mark", unlocking ? "is-unlocking" : null, className].filter(Boolean).join(" ");
  return (
    <svg
      className={classes}
      width={size}
      height={size}
      viewBox="0 0 32 32"
      aria-hidden="true"
      focusable="false"
      fill="none"
      stroke="currentColor"
      strokeWidth={2}
      strokeLinecap="round"
      strokeLinejoin="round"
    >
      <path d="M9 5c-2.5 0-3.5 1.2-3.5 3.5v4.5c0 1.6-.9 3-2.5 3 1.6 0 2.5 1.4 2.5 3v4.5c0 2.3 1 3.5 3.5 3.5" />
      <path d="M23 5c2.5 0 3.5 1.2 3.5 3.5v4.5c0 1.6.9 3 2.5 3-1.6 0-2.5 1.4-2.5 3v4.5c0 2.3-1 3.5-3.5 3.5" />
      <g className="keyhole-hole" stroke="none">
        <circle cx="16" cy="13" r="3.2" />
        <path d="M14.6 15.2h2.8l1.6 7.3h-6z" />
      </g>
    </svg>
  );
}
