// Notices of completed actions. Each window has its own store; `Toaster` shows it.

export type ToastKind = "success" | "error" | "info";

export interface Toast {
  id: number;
  kind: ToastKind;
  message: string;
}

const DISMISS_AFTER_MS = 5_000;

let nextId = 1;
let toasts: readonly Toast[] = [];
const timers = new Map<number, ReturnType<typeof setTimeout>>();
const subscribers = new Set<() => void>();

function notify(): void {
  for (const subscriber of subscribers) subscriber();
}

function add(kind: ToastKind, message: string): void {
  const id = nextId++;
  toasts = [...toasts, { id, kind, message }];
  timers.set(
    id,
    setTimeout(() => dismissToast(id), DISMISS_AFTER_MS),
  );
  notify();
}

export function dismissToast(id: number): void {
  const timer = timers.get(id);
  if (timer !== undefined) clearTimeout(timer);
  timers.delete(id);
  const remaining = toasts.filter((t) => t.id !== id);
  if (remaining.length === toasts.length) return;
  toasts = remaining;
  notify();
}

export const toast = {
  success(message: string): void {
    add("success", message);
  },
  error(message: string): void {
    add("error", message);
  },
  info(message: string): void {
    add("info", message);
  },
};

export function subscribeToasts(subscriber: () => void): () => void {
  subscribers.add(subscriber);
  return () => {
    subscribers.delete(subscriber);
  };
}

export function getToasts(): readonly Toast[] {
  return toasts;
}
