// The shell's file dialogs and path service. Paths chosen here are handed to native commands;
// the page itself never reads or writes the files.
import { invoke } from "./bridge";
import { text } from "./commands/answerShape";
import { call } from "./commands/call";

export interface FileFilter {
  name: string;
  extensions: string[];
}

/** The shell's number for the user's Downloads folder. */
const DOWNLOAD_DIRECTORY = 7;

function pathOrNull(value: unknown): string | null {
  return typeof value === "string" && value !== "" ? value : null;
}

/** Asks for one existing file; null when the user cancels. */
export async function openFileDialog(options: { title: string; filters: FileFilter[] }): Promise<string | null> {
  const chosen = await invoke<unknown>("plugin:dialog|open", {
    options: { title: options.title, multiple: false, directory: false, filters: options.filters },
  });
  return pathOrNull(chosen);
}

/** Asks where to save; the dialog itself asks before an existing file is replaced. Null when cancelled. */
export async function saveFileDialog(options: {
  title: string;
  defaultPath?: string | null;
  filters: FileFilter[];
}): Promise<string | null> {
  const chosen = await invoke<unknown>("plugin:dialog|save", {
    options: {
      title: options.title,
      ...(options.defaultPath ? { defaultPath: options.defaultPath } : {}),
      filters: options.filters,
    },
  });
  return pathOrNull(chosen);
}

export function downloadDir(): Promise<string> {
  return call<string>("plugin:path|resolve_directory", text, { directory: DOWNLOAD_DIRECTORY });
}

export function joinPath(...paths: string[]): Promise<string> {
  return call<string>("plugin:path|join", text, { paths });
}
