import { ExternalLink as OutIcon } from "lucide-react";
import type { ReactNode } from "react";
import { safeHttpUrl } from "./inventoryModel";

/** A link from vault data: opened outside the page when it is an absolute http(s) URL, else text. */
export function ExternalLink({ url, children }: { url: string | null | undefined; children?: ReactNode }) {
  const safe = safeHttpUrl(url);
  const content = children ?? url;
  if (safe === null) return <span className="break-all" data-unsafe-link="">{content}</span>;
  return (
    <a href={safe} target="_blank" rel="noopener noreferrer" className="field-link inline-flex items-center gap-1 break-all">
      {content}
      <OutIcon size={12} aria-hidden="true" />
    </a>
  );
}
