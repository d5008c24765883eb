import { ScreenPlaceholder } from "../../components/ScreenPlaceholder";

export function StatusPage() {
  return <ScreenPlaceholder screen="StatusPage" />;
}
