import { ScreenPlaceholder } from "../../components/ScreenPlaceholder";

export function OnboardingWizard() {
  return <ScreenPlaceholder screen="OnboardingWizard" />;
}
