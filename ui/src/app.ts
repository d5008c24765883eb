// Loaded on demand, the first time a screen shows the version.
import { invoke } from "./lib/bridge";

export async function getVersion(): Promise<string> {
  return invoke<string>("plugin:app|version");
}
