import { useTranslate } from "../../i18n";

function scoreColour(score: number): string {
  if (score >= 80) return "var(--color-good)";
  if (score >= 50) return "var(--color-warn)";
  return "var(--color-bad)";
}

export function ScoreCard({ score, checked, visit }: { score: number; checked: number; visit: string }) {
  const t = useTranslate();
  const colour = scoreColour(score);
  const label = t("vaultHealth.score.label");
  const outOf = t("vaultHealth.score.outOf");
  return (
    <section className="card flex flex-col gap-3 p-5" data-testid="score-card">
      <div className="flex items-baseline gap-3">
        <span className="text-5xl font-semibold tabular-nums" style={{ color: colour }} aria-label={`${label}: ${score} ${outOf}`}>
          {score}
        </span>
        <span className="text-sm text-paper-dim">{outOf}</span>
        <span className="ml-auto text-xs font-semibold tracking-wider text-paper-faint uppercase">{label}</span>
      </div>
      <div
        role="meter"
        aria-label={label}
        aria-valuemin={0}
        aria-valuemax={100}
        aria-valuenow={score}
        className="h-2 overflow-hidden rounded-full"
        style={{ background: "color-mix(in srgb, var(--color-ink-600) 60%, transparent)" }}
      >
        <div className="h-full rounded-full" style={{ width: `${score}%`, background: colour }} />
      </div>
      <p className="text-xs text-paper-dim" data-testid="visit-line">
        {t("vaultHealth.checked", { count: checked })} · {visit}
      </p>
    </section>
  );
}
