import { FileInput, TriangleAlert } from "lucide-react";
import { useState } from "react";
import { useTranslate } from "../../../i18n";
import { importCommit, importPreview, importShredFile, listDeletedSecrets, listSecrets, spaceList } from "../../../lib/commands";
import { errorText } from "../../../lib/errors";
import { useFocusPlan } from "../../../lib/focusKeeper";
import { stepFocusPlan } from "../../../lib/stepFocus";
import type { ImportPreview, ImportReport, SpaceWithMembers } from "../../../lib/types";
import { SettingsCard } from "../SettingsCard";
import { ImportDoneStep, type ShredState } from "./ImportDoneStep";
import { commitArgs, importErrorText, type ImportStep } from "./importModel";
import { createImportPlan, type ImportPlan } from "./importPlan";
import { ImportPickStep, type FormatChoice } from "./ImportPickStep";
import { ImportPreviewStep } from "./ImportPreviewStep";

const STEPS: readonly ImportStep[] = ["pick", "preview", "done"];

function StepChips({ current }: { current: ImportStep }) {
  const t = useTranslate();
  return (
    <ol className="flex flex-wrap gap-2 text-xs">
      {STEPS.map((step, i) => {
        const active = step === current;
        return (
          <li
            key={step}
            aria-current={active ? "step" : undefined}
            className={`rounded-full border px-2.5 py-0.5 ${active ? "text-accent" : "border-ink-700 text-paper-faint"}`}
            style={active ? { borderColor: "color-mix(in srgb, var(--color-accent) 50%, transparent)" } : undefined}
          >
            {`${i + 1}. ${t(`import.step.${step}`)}`}
          </li>
        );
      })}
    </ol>
  );
}

/**
 * A focus lost with its step (the button that read the file, disabled while it reads, then gone
 * with the step) goes to the first control of the step that follows: the plan, or the report.
 */
const importStepFocus = stepFocusPlan("[data-import-steps]");

/** Brings another password manager's export in: choose the file, review the plan, import, shred. */
export function ImportWizard({ onChanged }: { onChanged: () => void }) {
  const t = useTranslate();
  const [step, setStep] = useState<ImportStep>("pick");
  const [file, setFile] = useState<string | null>(null);
  const [format, setFormat] = useState<FormatChoice>("auto");
  const [preview, setPreview] = useState<ImportPreview | null>(null);
  const [plan, setPlan] = useState<ImportPlan | null>(null);
  const [spaces, setSpaces] = useState<SpaceWithMembers[]>([]);
  const [spaceId, setSpaceId] = useState<string | null>(null);
  const [result, setResult] = useState<ImportReport | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [shred, setShred] = useState<ShredState>("idle");
  const [shredError, setShredError] = useState<string | null>(null);
  const stepsRef = useFocusPlan<HTMLDivElement>(importStepFocus);

  const chooseFile = (path: string) => {
    // The preview being read belongs to the file already chosen.
    if (busy) return;
    setFile(path);
    setError(null);
  };

  const reset = () => {
    setStep("pick");
    setFile(null);
    setPreview(null);
    setPlan(null);
    setResult(null);
    setError(null);
    setShred("idle");
    setShredError(null);
    setSpaceId(null);
  };

  const runPreview = async () => {
    if (file === null || busy) return;
    setBusy(true);
    setError(null);
    try {
      const read = await importPreview({ path: file, format: format === "auto" ? null : format });
      const [live, deleted, spaceRows] = await Promise.all([
        listSecrets({ scope: null }).catch(() => []),
        listDeletedSecrets().catch(() => []),
        spaceList().catch(() => []),
      ]);
      const names = { live: new Set(live.map((s) => s.name)), deleted: new Set(deleted.map((s) => s.name)) };
      setSpaces(spaceRows);
      setPreview(read);
      setPlan(createImportPlan(read.items, names));
      setStep("preview");
    } catch (failure) {
      setError(importErrorText(failure, t));
    } finally {
      setBusy(false);
    }
  };

  const runCommit = async () => {
    if (file === null || preview === null || plan === null || busy) return;
    setBusy(true);
    setError(null);
    try {
      const report = await importCommit(commitArgs(file, preview, plan.plan(spaceId)));
      setResult(report);
      setShred("idle");
      setShredError(null);
      setStep("done");
      onChanged();
    } catch (failure) {
      setError(importErrorText(failure, t));
    } finally {
      setBusy(false);
    }
  };

  const runShred = () => {
    if (file === null || shred !== "idle") return;
    setShred("busy");
    setShredError(null);
    importShredFile({ path: file }).then(
      () => setShred("done"),
    ).catch(
      (failure: unknown) => {
        setShred("idle");
        setShredError(errorText(failure));
      },
    );
  };

  return (
    <SettingsCard icon={FileInput} title={t("import.card.title")} help={t("import.card.help")}>
      <StepChips current={step} />
      <div ref={stepsRef} data-import-steps="">
        {step === "pick" && (
          <ImportPickStep
            file={file}
            format={format}
            busy={busy}
            onFile={chooseFile}
            onFormat={setFormat}
            onPreview={() => void runPreview()}
            onError={(failure) => setError(errorText(failure))}
          />
        )}
        {step === "preview" && preview !== null && plan !== null && (
          <ImportPreviewStep
            preview={preview}
            plan={plan}
            spaces={spaces}
            spaceId={spaceId}
            busy={busy}
            onSpace={setSpaceId}
            onCommit={() => void runCommit()}
            onBack={reset}
          />
        )}
        {step === "done" && result !== null && file !== null && (
          <ImportDoneStep result={result} file={file} shred={shred} shredError={shredError} onShred={runShred} onAgain={reset} />
        )}
      </div>
      {error !== null && (
        <p role="alert" className="flex items-center gap-2 text-sm text-bad">
          <TriangleAlert size={14} aria-hidden="true" />
          {error}
        </p>
      )}
    </SettingsCard>
  );
}
