import { useState } from "react";
import { LeaveQuestion } from "../../../components/LeaveQuestion";
import { useTranslate } from "../../../i18n";
import { useLeaveHold } from "../../../lib/useLeaveHold";
import { pairInitFinish, pairInitStart } from "../../../lib/commands";
import { DEFAULT_RELAY_URL } from "../../../lib/makerLinks";
import type { PairInitFinished, PairInitStarted } from "../../../lib/types";
import { CopyField } from "./CopyField";
import { newPairSessionId } from "./pairing";
import { MessageInput, PairedCard, PairStep, StepActions } from "./pairingParts";
import { usePairingStep } from "./usePairingStep";

export interface FlowProps {
  force: boolean;
  onError: (error: unknown) => void;
  onCancel: () => void;
  onDone: () => void;
}

/** The device that holds the vault: shows the code, takes the reply, hands over the sealed key. */
export function InitiatorFlow({ force, onError, onCancel, onDone }: FlowProps) {
  const t = useTranslate();
  const [relay, setRelay] = useState(DEFAULT_RELAY_URL);
  const { busy, run } = usePairingStep(onError);
  const [started, setStarted] = useState<PairInitStarted | null>(null);
  const [reply, setReply] = useState("");
  const [finished, setFinished] = useState<PairInitFinished | null>(null);
  // Text typed into a step holds every way out of the flow but its own Cancel.
  const hold = useLeaveHold(finished === null && (started === null ? relay !== DEFAULT_RELAY_URL : reply !== ""), onCancel);

  const generate = () =>
    run(async () => {
      setStarted(await pairInitStart({ relayUrl: relay, sessionId: newPairSessionId(), force }));
    });

  const finish = () =>
    run(async () => {
      if (started === null) return;
      setFinished(await pairInitFinish({ pairSession: started.pair_session, peerMsgB64: reply.trim() }));
    });

  if (finished !== null) {
    return (
      <PairedCard flow="initiator-done" title={t("pair.init.success")} onDone={onDone}>
        <p className="text-sm text-paper-dim">
          {t("pair.init.success.help.pre")}
          <strong>{t("pair.mode.responder.title")}</strong>
          {t("pair.init.success.help.post")}
        </p>
        <CopyField label={t("pair.init.sealedHandoff")} value={finished.sealed_handoff_b64} />
        <p className="text-sm text-paper-dim">
          {t("pair.status.repoId")}: <code className="font-mono text-paper">{finished.repo_id}</code>
        </p>
      </PairedCard>
    );
  }

  if (started !== null) {
    return (
      <div data-flow="initiator-exchange" className="card flex flex-col gap-4 p-4" onBlur={hold.onBlur}>
        <PairStep title={t("pair.init.step1.title")} help={t("pair.init.step1.help")}>
          <p data-pairing-code className="font-mono text-2xl text-accent">
            {started.pairing_code.join(" ")}
          </p>
          <CopyField label={t("pair.init.qrPayload")} value={started.qr_uri} />
        </PairStep>
        <PairStep title={t("pair.init.step2.title")} help={t("pair.init.step2.help")}>
          <CopyField label={t("pair.outboundMessage")} value={started.outbound_msg_b64} />
        </PairStep>
        <PairStep title={t("pair.init.step3.title")}>
          <MessageInput label={t("pair.init.step3.title")} placeholder={t("pair.init.step3.placeholder")} value={reply} onChange={setReply} />
        </PairStep>
        <LeaveQuestion hold={hold} />
        <StepActions label={t("pair.finish")} busy={busy} unavailable={reply.trim() === ""} onClick={() => void finish()} onCancel={onCancel} />
      </div>
    );
  }

  return (
    <div data-flow="initiator-relay" className="card flex flex-col gap-3 p-4" onBlur={hold.onBlur}>
      <h3 className="text-sm font-semibold text-paper">{t("pair.init.relayTitle")}</h3>
      <p className="text-sm text-paper-dim">{t("pair.init.relayHelp")}</p>
      <input
        className="field-control font-mono"
        type="url"
        aria-label={t("pair.init.relayTitle")}
        value={relay}
        placeholder={DEFAULT_RELAY_URL || undefined}
        spellCheck={false}
        onChange={(e) => setRelay(e.target.value)}
      />
      <LeaveQuestion hold={hold} />
      <StepActions label={t("pair.init.generate")} busy={busy} unavailable={relay.trim() === ""} onClick={() => void generate()} onCancel={onCancel} />
    </div>
  );
}
