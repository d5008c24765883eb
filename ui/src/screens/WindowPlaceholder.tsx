import type { ReactNode } from "react";
import { ProductMark } from "../components/ProductMark";

/** Stands in for a window's screen until that screen exists. */
export function WindowPlaceholder({ name, children }: { name: string; children?: ReactNode }) {
  return (
    <main className="flex h-full flex-col items-center justify-center gap-3">
      <ProductMark className="size-16" />
      <h1 className="text-2xl font-semibold">{name}</h1>
      {children}
    </main>
  );
}
