import { ScreenPlaceholder } from "../../components/ScreenPlaceholder";

export function QuickAccessWindow() {
  return <ScreenPlaceholder screen="QuickAccessWindow" />;
}
