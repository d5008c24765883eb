import type { ReactNode } from "react";
import { DialogShell } from "./DialogShell";

export interface SheetDialogProps {
  open: boolean;
  onClose: () => void;
  titleId: string;
  children?: ReactNode;
}

/** The wide sheet that slides in from the top, for editors and the add dialog. */
export function SheetDialog(props: SheetDialogProps) {
  return <DialogShell {...props} className="sheet-dialog" />;
}
