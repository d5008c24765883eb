import { ScreenPlaceholder } from "../../components/ScreenPlaceholder";

export function ActivityPage() {
  return <ScreenPlaceholder screen="ActivityPage" />;
}
