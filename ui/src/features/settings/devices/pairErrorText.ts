import type { TextKey } from "../../../i18n";
import { isUiIpcError } from "../../../lib/errors";

type Translate = (key: string) => string;

const ROLLED_BACK_MARK = "[code=manifest_rolled_back]";

const CODE_TEXTS: Readonly<Record<string, TextKey>> = {
  locked: "pair.err.locked",
  forbidden: "pair.err.forbidden",
  bad_request: "pair.err.badRequest",
  not_found: "pair.err.notFound",
  already_paired: "pair.err.alreadyPaired",
  daemon_unreachable: "pair.err.daemonUnreachable",
};

/** The text of any failure on the devices panel. */
export function pairErrorText(error: unknown, t: Translate): string {
  if (isUiIpcError(error)) {
    // A refused roll-back is explained whatever code carries it.
    if (error.message.includes(ROLLED_BACK_MARK)) {
      return `${t("pair.err.sync.rolledBack")} ${t("pair.err.sync.rolledBack.remedy")}`;
    }
    const key = CODE_TEXTS[error.code];
    return key !== undefined ? t(key) : `${error.kind}: ${error.message}`;
  }
  if (typeof error === "string") return error;
  return t("pair.err.unknown");
}
