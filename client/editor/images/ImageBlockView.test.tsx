import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import type { Editor } from "@tiptap/core";
import { describe, expect, it, vi } from "vitest";
import { RichTextEditor } from "../RichTextEditor";

type EditorElement = HTMLElement & { editor: Editor };

const PIXEL = "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==";
const ADDRESS = "http://127.0.0.1:9/pixel.png";

/** A stand-in network that answers every request with a one-pixel PNG and records the addresses asked for. */
function pictureNetwork() {
  const fetch = vi.fn(async (_address: string | URL | Request, _init?: RequestInit) => {
    const bytes = Uint8Array.from(atob(PIXEL), (c) => c.charCodeAt(0));
    return new Response(bytes, { headers: { "Content-Type": "image/png" } });
  });
  vi.stubGlobal("fetch", fetch);
  return fetch;
}

function mount(value: string, editable: boolean) {
  const view = render(<RichTextEditor value={value} editable={editable} />);
  const editor = (view.container.querySelector(".rich-text-content") as EditorElement).editor;
  const blocks = () => [...view.container.querySelectorAll<HTMLElement>("[data-image-status]")];
  return { ...view, editor, blocks };
}

const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 20)));

describe("a stored picture from an outside address", () => {
  it.each([false, true])("is not fetched until asked for (editable: %s)", async (editable) => {
    const fetch = pictureNetwork();
    const { editor, blocks, unmount } = mount(`<p>Quote</p><img src="${ADDRESS}">`, editable);
    await settle();
    expect(fetch).not.toHaveBeenCalled();
    const [block] = blocks();
    expect(block).toHaveAttribute("data-image-status", "remote");
    expect(within(block!).getByText("127.0.0.1:9")).toBeVisible();

    fireEvent.click(within(block!).getByRole("button", { name: "Load picture" }));
    await waitFor(() => expect(editor.getHTML()).toContain('src="data:image/png;base64,'));
    expect(fetch).toHaveBeenCalledTimes(1);
    const [address, init] = fetch.mock.calls[0]!;
    expect(String(address)).toBe(ADDRESS);
    expect(init).toMatchObject({ credentials: "omit", referrerPolicy: "no-referrer" });
    unmount();
  });

  it("is fetched at once when typed or pasted, since the person did that", async () => {
    const fetch = pictureNetwork();
    const { editor } = mount("", true);
    act(() => void editor.commands.insertContent(`![chart](${ADDRESS})`, { applyInputRules: true }));
    await waitFor(() => expect(editor.getHTML()).toMatch(/<img src="data:image\/png;base64,[^"]+" alt="chart"/));
    // jsdom has no clipboard events: a plain event stands in for the paste.
    act(
      () =>
        void editor.view.pasteHTML('<img src="https://127.0.0.1:9/pasted.png">', new Event("paste") as ClipboardEvent),
    );
    await waitFor(() => expect(fetch).toHaveBeenCalledTimes(2));
    expect(String(fetch.mock.calls[1]![0])).toBe("https://127.0.0.1:9/pasted.png");
  });

  it.each([
    ["a relative address", "pixel.png"],
    ["a file", "file:///etc/passwd"],
    ["another scheme", "ftp://127.0.0.1/pixel.png"],
  ])("that is %s is never fetched, even when typed", async (_case, source) => {
    const fetch = pictureNetwork();
    const { editor, blocks } = mount(`<p></p><img src="${source}">`, true);
    act(
      () => void editor.chain().setTextSelection(1).insertContent(`![x](${source})`, { applyInputRules: true }).run(),
    );
    await settle();
    expect(blocks().map((block) => block.getAttribute("data-image-status"))).toEqual(["failed", "failed"]);
    expect(fetch).not.toHaveBeenCalled();
  });
});

describe("a document of many pictures", () => {
  const pictures = (count: number, origin: string) =>
    Array.from({ length: count }, (_, index) => `<img src="${origin}/${index}.png">`).join("");
  const statuses = (blocks: HTMLElement[]) =>
    blocks.reduce<Record<string, number>>((counts, block) => {
      const status = block.getAttribute("data-image-status")!;
      return { ...counts, [status]: (counts[status] ?? 0) + 1 };
    }, {});

  it("shows its first 40 pictures, and of those pasted fetches 20 without a click", async () => {
    const fetch = pictureNetwork();
    const { editor, blocks } = mount(`<p></p>${pictures(45, "http://127.0.0.1:9/stored")}`, true);
    await settle();
    expect(statuses(blocks())).toEqual({ remote: 40, hidden: 5 });
    expect(blocks()[44]).toHaveAccessibleName("Picture not shown: a description shows its first 40 pictures");

    act(() => void editor.chain().setTextSelection(1).run());
    act(
      () => void editor.view.pasteHTML(pictures(30, "http://127.0.0.1:9/pasted"), new Event("paste") as ClipboardEvent),
    );
    await waitFor(() => expect(statuses(blocks())).toEqual({ loading: 20, remote: 20, hidden: 35 }));
    await settle();
    expect(fetch).toHaveBeenCalledTimes(20);
  });
});

describe("a stored SVG picture", () => {
  it("is not drawn: the block says so", async () => {
    const svg = "data:image/svg+xml;base64," + btoa('<svg xmlns="http://www.w3.org/2000/svg"><rect/></svg>');
    const { blocks, container } = mount(
      `<img src="${svg}"><img src="DATA: Image/SVG+XML ;charset=utf-8,%3Csvg%2F%3E">`,
      false,
    );
    await settle();
    expect(blocks().map((block) => block.getAttribute("data-image-status"))).toEqual(["svg", "svg"]);
    expect(container.querySelector("img")).toBeNull();
    expect(screen.getAllByText("SVG picture not shown")).toHaveLength(2);
  });
});

describe("stored sizes", () => {
  it.each([
    ['height="99999999"', { height: 600 }],
    ['width="99999999" height="1e308"', { width: 4096, height: 600 }],
    ['width="320" height="240"', { width: 320, height: 240 }],
    ['width="-5" height="0"', { width: null, height: null }],
  ])("%s is read within what the editor shows", async (attributes, size) => {
    pictureNetwork();
    const { editor, blocks } = mount(`<img src="${ADDRESS}" ${attributes}>`, false);
    expect(editor.state.doc.firstChild?.attrs).toMatchObject(size);
    const frame = blocks()[0]!;
    expect(parseFloat(frame.style.height)).toBeLessThanOrEqual(600);
    expect(parseFloat(frame.style.width)).toBeLessThanOrEqual(4096);
  });
});
