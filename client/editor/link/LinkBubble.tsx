import type { Editor } from "@tiptap/core";
import { posToDOMRect } from "@tiptap/core";
import { BubbleMenu } from "@tiptap/react/menus";
import { useEditorState } from "@tiptap/react";
import { Copy, ExternalLink, Unlink } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { Button } from "@/ui/Button";
import { Tooltip, TooltipProvider } from "@/ui/Tooltip";
import { LinkEditBlock } from "./LinkEditBlock";
import { saveLink } from "./save-link";
import { focusedChain } from "../focused-chain";

/** Shown below the selection's start while a non-empty selection lies inside a link. */
export function LinkBubble({ editor }: { editor: Editor }) {
  const link = useEditorState({
    editor,
    selector: ({ editor: current }) => {
      const { selection, doc } = current.state;
      if (selection.empty || !current.isActive("link")) return null;
      const attrs = current.getAttributes("link");
      return {
        href: String(attrs.href ?? ""),
        target: (attrs.target as string | null) ?? null,
        text: doc.textBetween(selection.from, selection.to, " "),
      };
    },
  });
  const [editing, setEditing] = useState(false);
  const [copied, setCopied] = useState(false);
  const copiedTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  useEffect(() => {
    if (!link) setEditing(false);
  }, [link]);
  useEffect(() => () => clearTimeout(copiedTimer.current), []);

  const copy = () => {
    if (!link) return;
    navigator.clipboard.writeText(link.href).then(
      () => {
        setCopied(true);
        clearTimeout(copiedTimer.current);
        copiedTimer.current = setTimeout(() => setCopied(false), 1000);
      },
      () => undefined,
    );
  };

  return (
    <BubbleMenu
      editor={editor}
      pluginKey="linkBubble"
      updateDelay={0}
      shouldShow={({ editor: current, state }) => !state.selection.empty && current.isActive("link")}
      getReferencedVirtualElement={() => {
        const { from } = editor.state.selection;
        const rect = posToDOMRect(editor.view, from, from);
        return { getBoundingClientRect: () => rect, getClientRects: () => [rect] };
      }}
      options={{ placement: "bottom-start", offset: 6 }}
      className="z-50"
    >
      {link && (
        <TooltipProvider delayDuration={300}>
          <div
            role="dialog"
            aria-label="Link"
            className="rounded-md border border-border bg-popover p-1 text-popover-foreground shadow-md"
          >
            {editing ? (
              <div className="p-3">
                <LinkEditBlock
                  defaults={{ url: link.href, text: link.text, openInNewTab: link.target === "_blank" }}
                  onSave={(values) => {
                    saveLink(editor, values, "bubble");
                    setEditing(false);
                  }}
                />
              </div>
            ) : (
              <div className="flex items-center gap-0.5">
                {editor.isEditable && (
                  <Button variant="ghost" className="h-8 px-2 font-normal" onClick={() => setEditing(true)}>
                    Edit link
                  </Button>
                )}
                <Tooltip text="Open link in a new tab">
                  <Button
                    variant="ghost"
                    size="icon"
                    className="size-8"
                    aria-label="Open link in a new tab"
                    onClick={() => window.open(link.href, "_blank", "noopener,noreferrer")}
                  >
                    <ExternalLink className="size-4" />
                  </Button>
                </Tooltip>
                {editor.isEditable && (
                  <Tooltip text="Clear link">
                    <Button
                      variant="ghost"
                      size="icon"
                      className="size-8"
                      aria-label="Clear link"
                      onClick={() => focusedChain(editor).extendMarkRange("link").unsetLink().run()}
                    >
                      <Unlink className="size-4" />
                    </Button>
                  </Tooltip>
                )}
                <Tooltip text={copied ? "Copied!" : "Copy"}>
                  <Button
                    variant="ghost"
                    size="icon"
                    className="size-8"
                    aria-label={copied ? "Copied!" : "Copy"}
                    onClick={copy}
                  >
                    <Copy className="size-4" />
                  </Button>
                </Tooltip>
              </div>
            )}
          </div>
        </TooltipProvider>
      )}
    </BubbleMenu>
  );
}
