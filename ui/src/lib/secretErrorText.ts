import { t } from "../i18n";
import { errorText } from "./errors";

/** The text of a failed secrets action; a dismissed presence prompt reads as a cancellation. */
export function secretErrorText(error: unknown): string {
  if (typeof error === "object" && error !== null && (error as { code?: unknown }).code === "biometrics_denied") {
    return t("secrets.error.touchIdCancelled");
  }
  return errorText(error);
}
