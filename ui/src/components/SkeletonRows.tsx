/** Pulsing placeholder bars while a list loads. */
export function SkeletonRows({ rows = 3, className }: { rows?: number; className?: string }) {
  return (
    <div className={["flex flex-col gap-2", className].filter(Boolean).join(" ")} aria-hidden="true">
      {Array.from({ length: rows }, (_, i) => (
        <div
          key={i}
          data-skeleton-row=""
          className="h-10 animate-pulse rounded-lg bg-ink-700/55"
          style={{ width: `${100 - 7 * (i % 3)}%` }}
        />
      ))}
    </div>
  );
}
