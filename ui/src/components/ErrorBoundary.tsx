import { Component, type ErrorInfo, type ReactNode } from "react";
import { ErrorScreen } from "./ErrorScreen";

interface State {
  caught: boolean;
  error: unknown;
}

/** Shows `ErrorScreen` in place of children that failed to render. */
export class ErrorBoundary extends Component<{ children: ReactNode }, State> {
  state: State = { caught: false, error: null };

  static getDerivedStateFromError(error: unknown): State {
    return { caught: true, error };
  }

  componentDidCatch(error: unknown, info: ErrorInfo): void {
    console.error("ErrorBoundary caught a render error:", error, info.componentStack);
  }

  render() {
    return this.state.caught ? <ErrorScreen error={this.state.error} /> : this.props.children;
  }
}
