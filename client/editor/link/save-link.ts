import type { Editor } from "@tiptap/core";
import type { LinkFormValues } from "./link-form";
import { focusedChain } from "../focused-chain";

/**
 * Replaces the selection (widened to the whole link when inside one) with the display text, or
 * the URL when that is empty, linked to the URL. From the toolbar the caret then continues in a
 * new paragraph; from the link bubble it stays after the link.
 */
export function saveLink(editor: Editor, values: LinkFormValues, from: "toolbar" | "bubble"): void {
  const url = values.url.trim();
  const chain = focusedChain(editor)
    .extendMarkRange("link")
    .insertContent({
      type: "text",
      text: values.text || url,
      marks: [{ type: "link", attrs: { href: url, target: values.openInNewTab ? "_blank" : "" } }],
    })
    .setMeta("preventAutolink", true);
  chain.run();
  if (from === "toolbar") editor.commands.enter();
}
