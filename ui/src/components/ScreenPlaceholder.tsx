/** An empty page for a screen that is not built yet. */
export function ScreenPlaceholder({ screen }: { screen: string }) {
  return <main data-screen={screen} className="h-full" />;
}
