// Input of the command finder's own test: each way a wrapper may send its command.
import { invoke } from "./bridge";
import { call, call as send } from "./call";

const NAMED = "named_command";
type Pick = "pick_one" | "pick_two";

export function plain(): Promise<string> {
  return call("plain_command");
}

export async function typed(): Promise<number | null> {
  const answer = await call<{ n: number } | null>("typed_command");
  return answer?.n ?? null;
}

export function afterStatements(args: { a?: string | null }): Promise<null> {
  const a = args.a ?? null;
  const clear = args.a === null;
  return call("after_statements", { a, clear });
}

export function throughConstant(): Promise<null> {
  return send(NAMED);
}

export function chosen(which: Pick): Promise<null> {
  return call(which);
}

export function loose(name: string): Promise<null> {
  return call(name);
}

// Not the command layer's function: never counted.
export function other(call: (name: string) => void) {
  call("not_a_command");
}

// A `const` alias of the sender, in this file or imported from another.
const post = call;
export const relay = post;

export function throughAlias(): Promise<null> {
  return post("alias_command");
}

export function throughBridge(): Promise<string> {
  return invoke<string>("plugin:app|version");
}

// Handed on as a value: what it sends there cannot be read.
export function handedOn(run: (send: typeof call) => void) {
  run(call);
}
