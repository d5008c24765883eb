import { ScreenPlaceholder } from "../../components/ScreenPlaceholder";

export function VaultHealthPage() {
  return <ScreenPlaceholder screen="VaultHealthPage" />;
}
