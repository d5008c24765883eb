// Input of the class reader's own test: each way a component may write its classes.
const LOOK = { ok: "text-good", bad: "text-bad" } as const;
const FIXED = "p-2 card";
const loose: Record<string, string> = { a: "x-loose" };

export function Sample({ on, kind, className, pick }: { on: boolean; kind: keyof typeof LOOK; className?: string; pick: string }) {
  const spread = { className: on ? "spread-on" : "spread-off" };
  return (
    <div className={`base${on ? " is-on" : ""}`}>
      <span className={LOOK[kind]} />
      <span className={FIXED} />
      <span className={["one", on && "two", className].filter(Boolean).join(" ")} />
      <span {...spread} />
      <b {...{ className: "literal-spread" }} />
      <Passed className="given" tone="x" />
      <span className={loose[pick]} />
    </div>
  );
}

export function Passed({ className = "fallback", tone }: { className?: string; tone: "x" | "y" }) {
  const quoted = { "className": tone === "x" ? "quoted-x" : "quoted-y" };
  return (
    <p className={className}>
      <span {...quoted} />
    </p>
  );
}

export function Shorthand() {
  const className = "shorthand";
  const props = { className };
  return <i {...props} />;
}
