// Input of the command finder's own test: a sender's alias used in another file.
import { relay } from "./wrappers";

let later = relay;
later = relay;

export function throughImportedAlias(): Promise<null> {
  return relay("imported_alias_command");
}

export function throughMutableAlias(): Promise<null> {
  return later("mutable_alias_command");
}
