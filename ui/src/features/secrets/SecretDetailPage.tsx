import { ScreenPlaceholder } from "../../components/ScreenPlaceholder";

export function SecretDetailPage() {
  return <ScreenPlaceholder screen="SecretDetailPage" />;
}
