import { act, render, waitFor } from "@testing-library/react";
import type { Editor, JSONContent } from "@tiptap/core";
import { describe, expect, it, onTestFinished, vi } from "vitest";
import { RichTextEditor } from "./RichTextEditor";
import { stubRangeLayout } from "./testing/stub-range-layout";

type EditorElement = HTMLElement & { editor: Editor };

function mounted(container: HTMLElement): Editor {
  return (container.querySelector(".rich-text-content") as EditorElement).editor;
}

describe("RichTextEditor", () => {
  it("reads its value only when created and hands out HTML, the empty text, text or JSON", () => {
    const onHtml = vi.fn();
    const { container, rerender } = render(<RichTextEditor value='<p class="text-node">one</p>' onChange={onHtml} />);
    const editor = mounted(container);
    rerender(<RichTextEditor value='<p class="text-node">replaced</p>' onChange={onHtml} />);
    expect(editor.getText()).toBe("one");

    act(() => void editor.commands.insertContentAt(editor.state.doc.content.size - 1, " two"));
    expect(onHtml).toHaveBeenLastCalledWith('<p class="text-node">one two</p>');
    act(() => void editor.commands.setContent('<hr><p class="text-node"></p>', { emitUpdate: true }));
    expect(onHtml).toHaveBeenLastCalledWith("");

    const onText = vi.fn();
    const text = render(<RichTextEditor output="text" value="<p>a</p><p>b</p>" onChange={onText} />);
    act(() => void mounted(text.container).commands.insertContent("!"));
    expect(onText).toHaveBeenLastCalledWith("!a\n\nb");

    const onJson = vi.fn<(value: JSONContent) => void>();
    const json = render(<RichTextEditor output="json" value="<p>x</p>" onChange={onJson} />);
    act(() => void mounted(json.container).commands.insertContent("y"));
    expect(onJson.mock.calls.at(-1)?.[0]).toMatchObject({ type: "doc", content: [{ type: "paragraph" }] });
  });

  it("takes the focus on arrival unless the user is already typing in another field", async () => {
    stubRangeLayout();
    // As in the desktop window: WebKit's user agent, for which the editor's own focus command
    // focuses at once and again a frame later.
    Object.defineProperty(navigator, "userAgent", {
      configurable: true,
      value: "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/18.0 Safari/605.1.15",
    });
    onTestFinished(() => void delete (navigator as { userAgent?: string }).userAgent);
    const alone = render(<RichTextEditor autofocus value="<p>text</p>" />);
    const content = alone.container.querySelector(".rich-text-content");
    await waitFor(() => expect(document.activeElement).toBe(content));
    expect(mounted(alone.container).state.selection.from).toBe(5);
    // A field the user moves to right after keeps the focus: no late second focus takes it back.
    const elsewhere = document.body.appendChild(document.createElement("input"));
    elsewhere.focus();
    await new Promise((resolve) => requestAnimationFrame(resolve));
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(document.activeElement).toBe(elsewhere);
    elsewhere.remove();
    alone.unmount();

    // A form whose title field the user reached before the editor was loaded.
    const { container } = render(
      <>
        <input aria-label="Title" autoFocus />
        <RichTextEditor autofocus value="<p>text</p>" />
      </>,
    );
    // The editor would take the focus a frame after it was asked to.
    await new Promise((resolve) => requestAnimationFrame(resolve));
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(document.activeElement).toBe(container.querySelector("input"));
  });

  it("shows the toolbar only while editable and follows the editable input", () => {
    const { container, rerender } = render(<RichTextEditor editable />);
    expect(container.querySelector('[role="toolbar"]')).not.toBeNull();
    rerender(<RichTextEditor editable={false} />);
    expect(container.querySelector('[role="toolbar"]')).toBeNull();
    expect(mounted(container).isEditable).toBe(false);
  });
});
