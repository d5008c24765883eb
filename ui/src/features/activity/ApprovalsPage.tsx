import { ScreenPlaceholder } from "../../components/ScreenPlaceholder";

export function ApprovalsPage() {
  return <ScreenPlaceholder screen="ApprovalsPage" />;
}
