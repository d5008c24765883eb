import { ArrowLeft } from "lucide-react";
import { useEffect, useState } from "react";
import { Link, useParams } from "react-router";
import { useTranslate } from "../../i18n";
import { describeSecret } from "../../lib/commands";
import { isLockedError } from "../../lib/errors";
import { secretErrorText } from "../../lib/secretErrorText";
import type { SecretMeta } from "../../lib/types";
import { SecretDetailPane } from "./SecretDetailPane";

type Load = { name: string; secret: SecretMeta } | { name: string; error: string | null };

/** The full page of one secret, at `/secrets/:name`. */
export function SecretDetailPage() {
  const t = useTranslate();
  const name = useParams().name ?? "";
  const [load, setLoad] = useState<Load | null>(null);

  useEffect(() => {
    let current = true;
    describeSecret({ name }).then(
      (reply) => {
        if (current) setLoad({ name, secret: reply.secret });
      },
      (error: unknown) => {
        // A locked vault is shown by the layout; it is no failure of this page.
        if (current) setLoad({ name, error: isLockedError(error) ? null : secretErrorText(error) });
      },
    );
    return () => {
      current = false;
    };
  }, [name]);

  const shown = load !== null && load.name === name ? load : null;
  return (
    <main data-screen="SecretDetailPage" className="flex h-full flex-col gap-4">
      <Link to="/secrets" className="btn-secondary self-start">
        <ArrowLeft size={14} aria-hidden="true" />
        {t("secrets.detail.back")}
      </Link>
      {shown !== null && "secret" in shown && <SecretDetailPane key={shown.secret.name} secret={shown.secret} />}
      {shown !== null && "error" in shown && shown.error !== null && (
        <div role="alert" className="card border-bad/50 p-3 text-sm text-bad" data-error="load">
          {shown.error}
        </div>
      )}
    </main>
  );
}
