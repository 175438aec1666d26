import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, expect, it, vi } from "vitest";
import { ErrorBoundary } from "./ErrorBoundary";

function Failing({ fail }: { fail: boolean }) {
  if (fail) throw new Error("render failed");
  return <p>content</p>;
}

beforeEach(() => vi.spyOn(console, "error").mockImplementation(() => {}));

it("shows the error panel in place of a failing screen, logs the error, and leads back", async () => {
  const onBack = vi.fn();
  render(
    <main>
      <h2>beside</h2>
      <ErrorBoundary onBack={onBack}>
        <Failing fail />
      </ErrorBoundary>
    </main>,
  );
  expect(screen.getByRole("alert")).toHaveTextContent("Something went wrong");
  expect(screen.getByText("beside")).toBeInTheDocument();
  expect(console.error).toHaveBeenCalledWith(
    expect.stringContaining("error panel"),
    expect.objectContaining({ message: "render failed" }),
    expect.anything(),
  );
  await userEvent.click(await screen.findByRole("button", { name: "Back to projects" }, { timeout: 10_000 }));
  expect(onBack).toHaveBeenCalledOnce();
  expect(screen.getByRole("button", { name: "Reload" })).toBeEnabled();
});

it("tries the screen again when its reset key changes", () => {
  const { rerender } = render(
    <ErrorBoundary resetKey="/projects/1">
      <Failing fail />
    </ErrorBoundary>,
  );
  rerender(
    <ErrorBoundary resetKey="/projects/1">
      <Failing fail={false} />
    </ErrorBoundary>,
  );
  expect(screen.getByRole("alert")).toBeInTheDocument();
  rerender(
    <ErrorBoundary resetKey="/projects/2">
      <Failing fail={false} />
    </ErrorBoundary>,
  );
  expect(screen.getByText("content")).toBeInTheDocument();
});
