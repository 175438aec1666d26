import type { Browser, BrowserContext, Page } from "playwright-core";

import { E2E_WEB_URL } from "./ports";

export interface EditorPage {
  context: BrowserContext;
  page: Page;
}

/** The editor harness with the given query (value, readOnlyValue, theme, only), editor ready. */
export async function openEditorHarness(
  browser: Browser,
  query: Record<string, string> = {},
  options: Parameters<Browser["newContext"]>[0] = {},
  initScript?: string,
): Promise<EditorPage> {
  const search = new URLSearchParams(query).toString();
  const context = await browser.newContext({ viewport: { width: 1100, height: 900 }, ...options });
  if (initScript) await context.addInitScript(initScript);
  const page = await context.newPage();
  await page.goto(`${E2E_WEB_URL}/harness/editor.html${search ? `?${search}` : ""}`);
  await page.locator(".rich-text-content").first().waitFor();
  return { context, page };
}

export const editable = (page: Page) => page.locator('section[aria-label="Editable editor"] .rich-text-content');
export const readOnly = (page: Page) => page.locator('section[aria-label="Read-only editor"] .rich-text-content');

/** The value the editable editor last handed out, or null before its first change. */
export async function handedValue(page: Page): Promise<string | null> {
  const output = page.getByTestId("editable-value");
  if ((await output.getAttribute("data-changed")) !== "true") return null;
  return output.textContent();
}

/** The editable editor's current HTML, written as the form would receive it. */
export function currentHtml(page: Page, which: "Editable" | "Read-only" = "Editable"): Promise<string> {
  return page.evaluate((label) => {
    const dom = document.querySelector(`section[aria-label="${label} editor"] .rich-text-content`) as
      (HTMLElement & { editor?: { getHTML(): string; state: { doc: { textContent: string } } } }) | null;
    const editor = dom?.editor;
    if (!editor) throw new Error("editor not mounted");
    return editor.state.doc.textContent === "" ? "" : editor.getHTML();
  }, which);
}

/** Replaces the editable editor's document with `html`, read as a starting value would be. */
export async function loadHtml(page: Page, html: string): Promise<void> {
  await page.evaluate((markup) => {
    const dom = document.querySelector('section[aria-label="Editable editor"] .rich-text-content') as
      | (HTMLElement & {
          editor?: {
            chain(): { setMeta(key: string, value: unknown): { setContent(content: string): { run(): boolean } } };
          };
        })
      | null;
    // not part of the undo history, so a case's undo never reaches the previous case
    dom?.editor?.chain().setMeta("addToHistory", false).setContent(markup).run();
  }, html);
}

/** Empties the editable editor and focuses it, so the next case starts clean. */
export async function resetEditable(page: Page): Promise<void> {
  await page.evaluate(() => {
    const dom = document.querySelector('section[aria-label="Editable editor"] .rich-text-content') as
      (HTMLElement & { editor?: { commands: { clearContent(emit: boolean): boolean; focus(): boolean } } }) | null;
    dom?.editor?.commands.clearContent(true);
    dom?.editor?.commands.focus();
  });
}

export function notifications(page: Page): Promise<{ title: string; description: string; variant: string }[]> {
  return page.locator('section[aria-label="Notifications"] li').evaluateAll((items) =>
    items.map((item) => ({
      title: item.querySelector("strong")?.textContent ?? "",
      description: item.querySelector("span")?.textContent ?? "",
      variant: item.getAttribute("data-variant") ?? "",
    })),
  );
}

export interface PastedFile {
  name: string;
  type: string;
  /** total size in bytes; a picture is padded after its end to reach it */
  size?: number;
  /** a PNG picture of this size is drawn for the file */
  picture?: { width: number; height: number };
  /** the file's content, as text (an SVG picture) */
  text?: string;
}

/** Pastes files into the editable editor as the system clipboard would hand them over. */
export async function pasteFiles(page: Page, files: PastedFile[]): Promise<void> {
  await page.evaluate(async (entries) => {
    const made: File[] = [];
    for (const entry of entries) {
      let parts: BlobPart[] = [];
      if (entry.picture) {
        const canvas = document.createElement("canvas");
        canvas.width = entry.picture.width;
        canvas.height = entry.picture.height;
        const context = canvas.getContext("2d")!;
        context.fillStyle = "#3a7";
        context.fillRect(0, 0, canvas.width, canvas.height);
        const blob = await new Promise<Blob>((resolve) => canvas.toBlob((b) => resolve(b!), "image/png"));
        parts = [blob];
      } else if (entry.text !== undefined) {
        parts = [entry.text];
      }
      const current = parts.reduce<number>((sum, part) => sum + new Blob([part]).size, 0);
      const wanted = entry.size ?? current;
      if (wanted > current) parts.push(new Uint8Array(wanted - current));
      made.push(new File(parts, entry.name, { type: entry.type }));
    }
    const data = new DataTransfer();
    for (const file of made) data.items.add(file);
    const target = document.querySelector('section[aria-label="Editable editor"] .rich-text-content')!;
    target.dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));
  }, files);
}

/** Pastes HTML (and its plain text) into the editable editor. */
export async function pasteHtml(page: Page, html: string, text = ""): Promise<void> {
  await page.evaluate(
    ({ html: markup, text: plain }) => {
      const data = new DataTransfer();
      data.setData("text/html", markup);
      data.setData("text/plain", plain);
      const target = document.querySelector('section[aria-label="Editable editor"] .rich-text-content')!;
      target.dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));
    },
    { html, text },
  );
}
