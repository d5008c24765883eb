import { createHashRouter, Navigate, type RouteObject } from "react-router";
import { MainPlaceholder } from "./screens/MainPlaceholder";
import { WindowPlaceholder } from "./screens/WindowPlaceholder";

// The three windows load the same page and differ only in the hash route.
export const routes: RouteObject[] = [
  { path: "/popover", element: <WindowPlaceholder name="Popover" /> },
  { path: "/quick-access", element: <WindowPlaceholder name="Quick Access" /> },
  { path: "/", element: <MainPlaceholder /> },
  { path: "*", element: <Navigate to="/" replace /> },
];

export function createAppRouter() {
  return createHashRouter(routes);
}
