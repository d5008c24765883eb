import { Link } from "react-router";
import { useTranslate } from "../../../i18n";
import type { SecretMeta } from "../../../lib/types";
import { relatedSecrets } from "./governanceModel";

/** Other secrets of the same client, project or provider. */
export function RelatedSecrets({ secret, all }: { secret: SecretMeta; all: readonly SecretMeta[] }) {
  const t = useTranslate();
  const related = relatedSecrets(secret, all);
  if (related.length === 0) return null;
  return (
    <section className="card flex flex-col gap-2 p-4" data-card="related">
      <h3 className="text-sm font-semibold">{t("secrets.related.title")}</h3>
      <ul className="flex flex-col gap-1">
        {related.map(({ secret: other, shared }) => (
          <li key={other.name} className="flex items-center justify-between gap-2 text-sm">
            <Link to={`/secrets/${encodeURIComponent(other.name)}`} className="font-mono text-accent">
              {other.name}
            </Link>
            <span className="tag-chip">{shared}</span>
          </li>
        ))}
      </ul>
    </section>
  );
}
