import { ScreenPlaceholder } from "../../components/ScreenPlaceholder";

export function PopoverWindow() {
  return <ScreenPlaceholder screen="PopoverWindow" />;
}
