import { Outlet } from "react-router";
import { Toaster } from "../../components/Toaster";
import { LockOverlay } from "../../components/lock/LockOverlay";
import { useVersion } from "../../lib/version";

/** The main window's frame around every page of the layout route. */
export function MainLayout() {
  const version = useVersion();
  return (
    <div data-screen="MainLayout" className="flex h-full flex-col">
      <Outlet />
      <span data-testid="version" hidden>
        {version ?? ""}
      </span>
      <Toaster />
      <LockOverlay />
    </div>
  );
}
