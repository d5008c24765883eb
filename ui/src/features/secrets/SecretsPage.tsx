import { ScreenPlaceholder } from "../../components/ScreenPlaceholder";

export function SecretsPage() {
  return <ScreenPlaceholder screen="SecretsPage" />;
}
