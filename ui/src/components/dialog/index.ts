export { ModalDialog, type ModalDialogProps } from "./ModalDialog";
export { ConfirmDialog, type ConfirmDialogProps } from "./ConfirmDialog";
export { SheetDialog, type SheetDialogProps } from "./SheetDialog";
