import { TriangleAlert } from "lucide-react";

// An unlock failure: a quiet hint when the user dismissed a prompt, else an alert.
export function UnlockError({ error, isUserAction }: { error: string | null; isUserAction: boolean }) {
  if (error === null) return null;
  if (isUserAction) return <p className="unlock-hint">{error}</p>;
  return (
    <p className="unlock-error" role="alert">
      <TriangleAlert size={14} aria-hidden="true" className="mt-0.5 flex-none" />
      <span>{error}</span>
    </p>
  );
}
