// One wrapper per native command. Each sends exactly its argument keys and never catches:
// a rejection is the native side's error value, unchanged, for the screen to read. Each names the
// shape of the answer it hands on; an answer of another shape rejects as unexpected_response.
export * from "./editing";
export * from "./health";
export * from "./organisation";
export * from "./records";
export * from "./secrets";
export * from "./service";
export * from "./shell";
export * from "./vault";
