import { Circle, CircleCheck, LoaderCircle, Plug, RefreshCw } from "lucide-react";
import { useCallback, useEffect, useState } from "react";
import { SkeletonRows } from "../../../components/SkeletonRows";
import { useTranslate } from "../../../i18n";
import { agentStatus, wireAgent, wireClaude } from "../../../lib/commands";
import { errorText } from "../../../lib/errors";
import { toast } from "../../../lib/toast";
import type { AgentStatus } from "../../../lib/types";
import { busyButton } from "../../../lib/busyButton";

const CLAUDE = "claude";

/** Connect AI coding agents to the vault. */
export function AgentsTab() {
  const t = useTranslate();
  const [agents, setAgents] = useState<AgentStatus[] | null>(null);
  const [running, setRunning] = useState<string | null>(null);

  const load = useCallback(() => {
    agentStatus().then(setAgents, (failure: unknown) => {
      setAgents([]);
      toast.error(errorText(failure));
    });
  }, []);

  useEffect(load, [load]);

  const connect = async (id: string, label: string) => {
    setRunning(id);
    try {
      await (id === CLAUDE ? wireClaude() : wireAgent({ client: id }));
      toast.success(t("agents.toast.connected", { name: label }));
      load();
    } catch (failure) {
      toast.error(errorText(failure));
    } finally {
      setRunning(null);
    }
  };

  const row = (id: string, label: string, wired: boolean | null, hint?: string) => (
    <li key={id} data-agent={id} className="card flex items-center gap-3 p-3">
      {wired ? (
        <CircleCheck size={16} className="shrink-0 text-good" aria-hidden="true" />
      ) : (
        <Circle size={16} className="shrink-0 text-paper-faint" aria-hidden="true" />
      )}
      <div className="min-w-0 flex-1">
        <p className="text-sm text-paper">{label}</p>
        {hint && <p className="text-xs text-paper-dim">{hint}</p>}
      </div>
      <button
        type="button"
        className={[wired ? "btn-ghost" : "btn-secondary", "inline-flex items-center gap-1.5 text-sm"].join(" ")}
        aria-label={`${wired ? t("agents.action.rewire") : t("agents.action.connect")} ${label}`}
        {...busyButton(running !== null)}
        onClick={() => void connect(id, label)}
      >
        {running === id ? <LoaderCircle size={14} className="animate-spin" aria-hidden="true" /> : <Plug size={14} aria-hidden="true" />}
        {wired ? t("agents.action.rewire") : t("agents.action.connect")}
      </button>
    </li>
  );

  return (
    <div data-screen="AgentsTab" className="flex flex-col gap-3">
      <header className="flex items-start justify-between gap-3">
        <div>
          <h2 className="text-base font-semibold text-paper">{t("agents.title")}</h2>
          <p className="text-sm text-paper-dim">{t("agents.subtitle")}</p>
        </div>
        <button type="button" className="btn-secondary inline-flex items-center gap-1.5" {...busyButton(running !== null)} onClick={load}>
          <RefreshCw size={14} aria-hidden="true" />
          {t("agents.recheck")}
        </button>
      </header>
      {agents === null ? (
        <SkeletonRows rows={5} />
      ) : (
        <ul className="flex flex-col gap-2">
          {row(CLAUDE, "Claude Code", null, t("agents.claudeHint"))}
          {agents.map((agent) => row(agent.id, agent.label, agent.wired))}
        </ul>
      )}
      <p className="text-xs text-paper-faint">{t("agents.footnote")}</p>
    </div>
  );
}
