import { ScreenPlaceholder } from "../../components/ScreenPlaceholder";

export function SettingsPage() {
  return <ScreenPlaceholder screen="SettingsPage" />;
}
