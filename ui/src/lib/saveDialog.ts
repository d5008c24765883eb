// The shell's native save-file dialog. Only the main window is granted it.
import { invoke } from "./bridge";

export interface DialogFilter {
  name: string;
  extensions: string[];
}

export interface SaveDialogOptions {
  title?: string;
  defaultPath?: string;
  filters?: DialogFilter[];
}

/** Resolves to the chosen path, or null when the user cancels. */
export async function saveFileDialog(options: SaveDialogOptions): Promise<string | null> {
  const path = await invoke<string | null>("plugin:dialog|save", { options });
  return typeof path === "string" && path !== "" ? path : null;
}
