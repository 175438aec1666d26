import { fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { RichTextEditor } from "../RichTextEditor";
import { stubRangeLayout } from "../testing/stub-range-layout";

const nextFrame = () => new Promise((resolve) => requestAnimationFrame(resolve));

describe("the toolbar's commands", () => {
  it("focus the editor at once and leave a field the user moved to afterwards alone", async () => {
    stubRangeLayout();
    const { container } = render(
      <>
        <input aria-label="Title" />
        <RichTextEditor value="<p>text</p>" />
      </>,
    );
    const content = container.querySelector(".rich-text-content");

    fireEvent.click(screen.getByRole("button", { name: "Bold" }));
    expect(document.activeElement).toBe(content);

    // The user goes on to another field before the next frames are drawn.
    screen.getByRole("textbox", { name: "Title" }).focus();
    await nextFrame();
    await nextFrame();
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(document.activeElement).toBe(screen.getByRole("textbox", { name: "Title" }));
  });
});
