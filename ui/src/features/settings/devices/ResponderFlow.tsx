import { useState } from "react";
import { LeaveQuestion } from "../../../components/LeaveQuestion";
import { useTranslate } from "../../../i18n";
import { useLeaveHold } from "../../../lib/useLeaveHold";
import { pairAcceptFinish, pairAcceptStart } from "../../../lib/commands";
import type { PairAcceptStarted } from "../../../lib/types";
import { CopyField } from "./CopyField";
import type { FlowProps } from "./InitiatorFlow";
import { isCompleteCode } from "./pairing";
import { MessageInput, PairedCard, PairStep, StepActions } from "./pairingParts";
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
  // Text typed into a step holds every way out of the flow but its own Cancel.
  const hold = useLeaveHold(repoId === null && (started === null ? code !== "" : peerMsg !== "" || handoff !== ""), onCancel);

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

  if (repoId !== null) {
    return (
      <PairedCard flow="responder-done" title={t("pair.resp.paired")} onDone={onDone}>
        <p className="text-sm text-paper-dim">
          {t("pair.status.repoId")}: <code className="font-mono text-paper">{repoId}</code>
        </p>
      </PairedCard>
    );
  }

  if (started !== null) {
    return (
      <div data-flow="responder-exchange" className="card flex flex-col gap-4 p-4" onBlur={hold.onBlur}>
        <PairStep title={t("pair.resp.step1.title")} help={t("pair.resp.step1.help")}>
          <CopyField label={t("pair.outboundMessage")} value={started.outbound_msg_b64} />
        </PairStep>
        <PairStep title={t("pair.resp.step2.title")}>
          <MessageInput label={t("pair.resp.step2.title")} placeholder={t("pair.resp.step2.placeholder")} value={peerMsg} onChange={setPeerMsg} />
        </PairStep>
        <PairStep title={t("pair.resp.step3.title")}>
          <MessageInput label={t("pair.resp.step3.title")} placeholder={t("pair.resp.step3.placeholder")} value={handoff} onChange={setHandoff} />
        </PairStep>
        <LeaveQuestion hold={hold} />
        <StepActions
          label={t("pair.finish")}
          busy={busy}
          unavailable={peerMsg.trim() === "" || handoff.trim() === ""}
          onClick={() => void finish()}
          onCancel={onCancel}
        />
      </div>
    );
  }

  return (
    <div data-flow="responder-code" className="card flex flex-col gap-3 p-4" onBlur={hold.onBlur}>
      <h3 className="text-sm font-semibold text-paper">{t("pair.resp.codeTitle")}</h3>
      <p className="text-sm text-paper-dim">{t("pair.resp.codeHelp")}</p>
      <input
        className="field-control font-mono"
        aria-label={t("pair.resp.codeTitle")}
        placeholder={t("pair.resp.codePlaceholder")}
        value={code}
        autoFocus
        autoComplete="off"
        spellCheck={false}
        onChange={(e) => setCode(e.target.value)}
      />
      <LeaveQuestion hold={hold} />
      <StepActions label={t("pair.resp.continue")} busy={busy} unavailable={!isCompleteCode(code)} onClick={() => void start()} onCancel={onCancel} />
    </div>
  );
}
