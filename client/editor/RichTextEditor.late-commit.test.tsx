import { render, waitFor } from "@testing-library/react";
import type * as TiptapReact from "@tiptap/react";
import { describe, expect, it, vi } from "vitest";
import { RichTextEditor } from "./RichTextEditor";
import { stubRangeLayout } from "./testing/stub-range-layout";

// On a busy machine a render can take long enough for the editor library to
// destroy the editor that render created before the render commits; it makes a
// new one right after. Here the first editor is destroyed between render and commit.
const lateCommit = vi.hoisted(() => ({ pending: false }));
vi.mock("@tiptap/react", async (importOriginal) => {
  const library = await importOriginal<typeof TiptapReact>();
  return {
    ...library,
    useEditor: (...args: Parameters<typeof library.useEditor>) => {
      const editor = library.useEditor(...args);
      if (lateCommit.pending && editor) {
        lateCommit.pending = false;
        editor.destroy();
      }
      return editor;
    },
  };
});

describe("RichTextEditor after a late commit", () => {
  it.each([
    ["read-only", false],
    ["editable", true],
  ])("%s: shows its content, and takes the focus where it can hold it", async (_, editable) => {
    stubRangeLayout();
    lateCommit.pending = true;
    const { container } = render(<RichTextEditor autofocus editable={editable} value="<p>Paint for the shed</p>" />);
    expect(lateCommit.pending).toBe(false);
    const content = () => container.querySelector(".rich-text-content");
    await waitFor(() => expect(content()?.textContent).toBe("Paint for the shed"));
    expect(content()?.getAttribute("contenteditable")).toBe(String(editable));
    if (editable) await waitFor(() => expect(document.activeElement).toBe(content()));
  });
});
