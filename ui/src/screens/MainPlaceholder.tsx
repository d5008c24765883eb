import { useVersion } from "../version";
import { WindowPlaceholder } from "./WindowPlaceholder";

export function MainPlaceholder() {
  const version = useVersion();
  return (
    <WindowPlaceholder name="Main window">
      <p className="text-sm text-paper-dim">
        Wenvara <span data-testid="version">{version ?? ""}</span>
      </p>
    </WindowPlaceholder>
  );
}
