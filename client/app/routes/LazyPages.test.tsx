import { render, screen } from "@testing-library/react";
import { beforeEach, expect, it, vi } from "vitest";
import { ErrorBoundary } from "@/core/errors/ErrorBoundary";
import { lazyScreen } from "./LazyPages";

const Page = () => <h1>Loaded page</h1>;

beforeEach(() => vi.spyOn(console, "error").mockImplementation(() => {}));

it("renders a screen loaded ahead in its first render, and one not yet loaded once it is", async () => {
  const Ahead = lazyScreen(async () => ({ Page }), "Page");
  await Ahead.preload();
  const { unmount } = render(<Ahead />);
  expect(screen.getByRole("heading", { name: "Loaded page" })).toBeInTheDocument();
  unmount();

  const Later = lazyScreen(async () => ({ Page }), "Page");
  const { container } = render(<Later />);
  expect(container).toBeEmptyDOMElement();
  expect(await screen.findByRole("heading", { name: "Loaded page" })).toBeInTheDocument();
});

it("hands a failed load to the error boundary, and loads again on the next visit", async () => {
  const load = vi.fn().mockRejectedValueOnce(new Error("chunk missing")).mockResolvedValue({ Page });
  const Lazy = lazyScreen(load, "Page");
  const first = render(
    <ErrorBoundary>
      <Lazy />
    </ErrorBoundary>,
  );
  expect(await screen.findByRole("alert")).toHaveTextContent("Something went wrong");
  first.unmount();
  render(<Lazy />);
  expect(await screen.findByRole("heading", { name: "Loaded page" })).toBeInTheDocument();
  expect(load).toHaveBeenCalledTimes(2);
});
