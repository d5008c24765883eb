// Input of the command finder's own test: components reaching past the layer to the injected bridge.
export function direct(): Promise<unknown> | undefined {
  return window.__WENVARA__?.invoke("direct_command", {});
}

export function computed(): Promise<unknown> | undefined {
  return window["__WENVARA__"]?.invoke("computed_command", {});
}

export function held(): unknown {
  const bridge = window.__WENVARA__;
  return bridge;
}
