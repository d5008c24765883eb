// Loaded on demand, the first time a screen shows the version.
import { text } from "./lib/commands/answerShape";
import { call } from "./lib/commands/call";

export async function getVersion(): Promise<string> {
  return call<string>("plugin:app|version", text);
}
