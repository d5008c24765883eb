import { History, RotateCcw } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { ConfirmDialog } from "../../../components/dialog";
import { useI18n } from "../../../i18n";
import { secretHistoryList, secretHistoryRestore } from "../../../lib/commands";
import { formatDateTime } from "../../../lib/dates";
import { secretErrorText } from "../../../lib/secretErrorText";
import type { SecretHistoryEntry } from "../../../lib/types";
import { busyButton } from "../../../lib/busyButton";

export interface CardProps {
  name: string;
  onChanged: () => void;
  onError: (text: string | null) => void;
}

/** The secret's earlier values, listed by date only; one can be made current again. */
export function ValueHistoryPanel({ name, onChanged, onError, revision }: CardProps & { revision: unknown }) {
  const { t, locale } = useI18n();
  const [open, setOpen] = useState(false);
  const [entries, setEntries] = useState<{ name: string; list: SecretHistoryEntry[] } | null>(null);
  const [reloads, setReloads] = useState(0);
  const [asking, setAsking] = useState<SecretHistoryEntry | null>(null);
  const [busy, setBusy] = useState(false);
  const report = useRef(onError);
  useEffect(() => {
    report.current = onError;
  });

  useEffect(() => {
    if (!open) return undefined;
    let current = true;
    secretHistoryList({ name }).then(
      (list) => {
        if (current) setEntries({ name, list });
      },
      (error: unknown) => {
        if (!current) return;
        setEntries({ name, list: [] });
        report.current(secretErrorText(error));
      },
    );
    return () => {
      current = false;
    };
    // The secret's revision reloads the list after any change on the page.
  }, [open, name, revision, reloads]);

  const restore = async (entry: SecretHistoryEntry) => {
    setAsking(null);
    setBusy(true);
    onError(null);
    try {
      await secretHistoryRestore({ name, index: entry.index });
      onChanged();
      setReloads((n) => n + 1);
    } catch (error) {
      onError(secretErrorText(error));
    } finally {
      setBusy(false);
    }
  };

  const shown = entries !== null && entries.name === name ? entries.list : null;
  return (
    <div>
      <button type="button" className="btn-ghost px-2 py-1 text-sm" aria-expanded={open} onClick={() => setOpen((was) => !was)}>
        <History size={14} aria-hidden="true" /> {t("model.history.title")}
      </button>
      {open && (
        <div className="flex flex-col gap-2 pt-2">
          <p className="field-help">{t("model.history.help")}</p>
          {shown === null ? (
            <p className="text-sm text-paper-dim">{t("common.loading")}</p>
          ) : shown.length === 0 ? (
            <p className="text-sm text-paper-dim">{t("model.history.empty")}</p>
          ) : (
            <ul className="flex flex-col gap-1">
              {shown.map((entry) => (
                <li key={entry.index} className="flex items-center justify-between gap-2 text-sm">
                  <span>{t("model.history.replacedAt", { date: formatDateTime(entry.replaced_at, locale) })}</span>
                  <button type="button" className="btn-secondary" {...busyButton(busy)} onClick={() => setAsking(entry)}>
                    <RotateCcw size={14} aria-hidden="true" /> {t("model.history.restore")}
                  </button>
                </li>
              ))}
            </ul>
          )}
        </div>
      )}
      <ConfirmDialog
        open={asking !== null}
        title={t("model.history.confirmTitle")}
        body={t("model.history.confirmBody", { date: asking ? formatDateTime(asking.replaced_at, locale) : "" })}
        confirmLabel={t("model.history.restore")}
        onConfirm={() => {
          if (asking) void restore(asking);
        }}
        onCancel={() => setAsking(null)}
      />
    </div>
  );
}
