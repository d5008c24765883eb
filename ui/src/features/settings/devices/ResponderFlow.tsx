import { Check } from "lucide-react";
import { useState } from "react";
import { useTranslate } from "../../../i18n";
import { pairAcceptFinish, pairAcceptStart } from "../../../lib/commands";
import type { PairAcceptStarted } from "../../../lib/types";
import { CopyField } from "./CopyField";
import type { FlowProps } from "./InitiatorFlow";
import { isCompleteCode } from "./pairing";
import { usePairingStep } from "./usePairingStep";

/** The new device: types the code, sends its reply, takes the sealed key. */
export function ResponderFlow({ force, onError, onCancel, onDone }: FlowProps) {
  const t = useTranslate();
  const [code, setCode] = useState("");
  const { busy, run } = usePairingStep(onError);
  const [started, setStarted] = useState<PairAcceptStarted | null>(null);
  const [peerMsg, setPeerMsg] = useState("");
  const [handoff, setHandoff] = useState("");
  const [repoId, setRepoId] = useState<string | null>(null);

  // The daemon normalises separators, so the code goes as typed.
  const start = () =>
    run(async () => {
      setStarted(await pairAcceptStart({ pairingCode: code, force }));
    });

  const finish = () =>
    run(async () => {
      if (started === null) return;
      const done = await pairAcceptFinish({
        pairSession: started.pair_session,
        peerMsgB64: peerMsg.trim(),
        sealedHandoffB64: handoff.trim(),
      });
      setCode("");
      setRepoId(done.repo_id);
    });

  const cancel = (
    <button type="button" className="btn-ghost" onClick={onCancel}>
      {t("common.cancel")}
    </button>
  );

  if (repoId !== null) {
    return (
      <div data-flow="responder-done" className="card flex flex-col gap-3 p-4">
        <h3 className="flex items-center gap-2 text-sm font-semibold text-good">
          <Check size={16} aria-hidden="true" />
          {t("pair.resp.paired")}
        </h3>
        <p className="text-sm text-paper-dim">
          {t("pair.status.repoId")}: <code className="font-mono text-paper">{repoId}</code>
        </p>
        <div>
          <button type="button" className="btn-primary" onClick={onDone}>
            {t("pair.done")}
          </button>
        </div>
      </div>
    );
  }

  if (started !== null) {
    return (
      <div data-flow="responder-exchange" className="card flex flex-col gap-4 p-4">
        <section className="flex flex-col gap-2">
          <h3 className="text-sm font-semibold text-paper">{t("pair.resp.step1.title")}</h3>
          <p className="text-sm text-paper-dim">{t("pair.resp.step1.help")}</p>
          <CopyField label={t("pair.outboundMessage")} value={started.outbound_msg_b64} />
        </section>
        <section className="flex flex-col gap-2">
          <h3 className="text-sm font-semibold text-paper">{t("pair.resp.step2.title")}</h3>
          <textarea
            className="input min-h-20 font-mono text-xs"
            aria-label={t("pair.resp.step2.title")}
            placeholder={t("pair.resp.step2.placeholder")}
            value={peerMsg}
            spellCheck={false}
            onChange={(e) => setPeerMsg(e.target.value)}
          />
        </section>
        <section className="flex flex-col gap-2">
          <h3 className="text-sm font-semibold text-paper">{t("pair.resp.step3.title")}</h3>
          <textarea
            className="input min-h-20 font-mono text-xs"
            aria-label={t("pair.resp.step3.title")}
            placeholder={t("pair.resp.step3.placeholder")}
            value={handoff}
            spellCheck={false}
            onChange={(e) => setHandoff(e.target.value)}
          />
        </section>
        <div className="flex gap-2">
          <button
            type="button"
            className="btn-primary"
            disabled={busy || peerMsg.trim() === "" || handoff.trim() === ""}
            onClick={() => void finish()}
          >
            {t("pair.finish")}
          </button>
          {cancel}
        </div>
      </div>
    );
  }

  return (
    <div data-flow="responder-code" className="card flex flex-col gap-3 p-4">
      <h3 className="text-sm font-semibold text-paper">{t("pair.resp.codeTitle")}</h3>
      <p className="text-sm text-paper-dim">{t("pair.resp.codeHelp")}</p>
      <input
        className="input font-mono"
        aria-label={t("pair.resp.codeTitle")}
        placeholder={t("pair.resp.codePlaceholder")}
        value={code}
        autoFocus
        autoComplete="off"
        spellCheck={false}
        onChange={(e) => setCode(e.target.value)}
      />
      <div className="flex gap-2">
        <button type="button" className="btn-primary" disabled={busy || !isCompleteCode(code)} onClick={() => void start()}>
          {t("pair.resp.continue")}
        </button>
        {cancel}
      </div>
    </div>
  );
}
