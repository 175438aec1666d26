import { Component, lazy, Suspense, type ErrorInfo, type ReactNode } from "react";

interface ErrorBoundaryProps {
  children: ReactNode;
  /** Goes back to the project list; the whole window is reloaded there when absent. */
  onBack?: () => void;
  /** A change of this value (the address, say) clears a caught error and shows the children again. */
  resetKey?: unknown;
}

interface ErrorBoundaryState {
  error: unknown;
  resetKey: unknown;
}

const PROJECT_LIST = "/projects";

/** The panel's heading alone: shown while the panel's code loads, or in its place if that load fails. */
function ErrorHeading() {
  return (
    <div role="alert" className="flex h-full min-h-48 w-full items-center justify-center p-6">
      <h1 className="text-xl font-semibold">Something went wrong</h1>
    </div>
  );
}

// The panel's code (buttons and their styling) loads only when a screen fails.
const SomethingWentWrong = lazy(() =>
  import("./SomethingWentWrong").then(
    (module) => ({ default: module.SomethingWentWrong }),
    () => ({ default: ErrorHeading }),
  ),
);

/** Keeps a failing screen from blanking the window: shows a plain panel instead, with a way back. */
export class ErrorBoundary extends Component<ErrorBoundaryProps, ErrorBoundaryState> {
  state: ErrorBoundaryState = { error: null, resetKey: this.props.resetKey };

  static getDerivedStateFromError(error: unknown): Partial<ErrorBoundaryState> {
    return { error: error ?? new Error("Unknown error") };
  }

  static getDerivedStateFromProps(
    props: ErrorBoundaryProps,
    state: ErrorBoundaryState,
  ): Partial<ErrorBoundaryState> | null {
    return props.resetKey === state.resetKey ? null : { error: null, resetKey: props.resetKey };
  }

  componentDidCatch(error: unknown, info: ErrorInfo) {
    console.error("A screen failed and was replaced by the error panel", error, info.componentStack);
  }

  render() {
    if (this.state.error === null) return this.props.children;
    const back = this.props.onBack ?? (() => window.location.assign(PROJECT_LIST));
    return (
      <Suspense fallback={<ErrorHeading />}>
        <SomethingWentWrong onBack={back} onReload={() => window.location.reload()} />
      </Suspense>
    );
  }
}
