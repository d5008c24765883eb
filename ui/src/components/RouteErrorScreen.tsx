import { useRouteError } from "react-router";
import { ErrorScreen } from "./ErrorScreen";

/** The root route's error element: the error screen with whatever a route's screen threw. */
export function RouteErrorScreen() {
  return <ErrorScreen error={useRouteError()} />;
}
