/** The product mark: a keyhole between a pair of curly braces. */
export function ProductMark({ className }: { className?: string }) {
  return (
    <svg viewBox="0 0 32 32" className={className} role="img" aria-label="Wenvara">
      <rect width="32" height="32" rx="7" className="fill-ink-900" />
      <g fill="none" className="stroke-accent" strokeWidth="2" strokeLinecap="round" strokeLinejoin="round">
        <path d="M10 7c-2 0-3 1-3 3v3c0 1.5-1 3-2.5 3C6 16 7 17.5 7 19v3c0 2 1 3 3 3" />
        <path d="M22 7c2 0 3 1 3 3v3c0 1.5 1 3 2.5 3-1.5 0-2.5 1.5-2.5 3v3c0 2-1 3-3 3" />
      </g>
      <g className="fill-paper">
        <circle cx="16" cy="13.5" r="3" />
        <path d="M14.6 15h2.8l1.1 6.5h-5z" />
      </g>
    </svg>
  );
}
