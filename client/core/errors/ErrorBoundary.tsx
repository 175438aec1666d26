import { Component, type ErrorInfo, type ReactNode } from "react";
import { Button } from "@/ui/Button";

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
    return <SomethingWentWrong onBack={back} onReload={() => window.location.reload()} />;
  }
}

function SomethingWentWrong({ onBack, onReload }: { onBack: () => void; onReload: () => void }) {
  return (
    <div role="alert" className="flex h-full min-h-48 w-full items-center justify-center p-6">
      <div className="flex max-w-md flex-col items-center gap-4 text-center">
        <h1 className="text-xl font-semibold">Something went wrong</h1>
        <p className="text-sm text-muted-foreground">
          This screen ran into a problem. Go back to the project list, or reload the window.
        </p>
        <div className="flex gap-2">
          <Button onClick={onBack}>Back to projects</Button>
          <Button variant="outline" onClick={onReload}>
            Reload
          </Button>
        </div>
      </div>
    </div>
  );
}
