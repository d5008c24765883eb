import type { ReactNode } from "react";
import { DialogShell } from "./DialogShell";

export interface ModalDialogProps {
  open: boolean;
  onClose: () => void;
  titleId: string;
  destructive?: boolean;
  /** Where the focus goes when it closes, when not back to the element that opened it. */
  returnFocus?: () => HTMLElement | null;
  children?: ReactNode;
}

/** The centred modal every confirmation and the command palette use. */
export function ModalDialog(props: ModalDialogProps) {
  return <DialogShell {...props} className="modal-dialog" />;
}
