import Image, { type ImageOptions } from "@tiptap/extension-image";
import { nodeInputRule } from "@tiptap/core";
import { Plugin, PluginKey } from "@tiptap/pm/state";
import { ReactNodeViewRenderer } from "@tiptap/react";
import type { EditorNotify } from "../editor-notify";
import { ImageBlockView } from "../images/ImageBlockView";
import { insertPastedFiles } from "../images/image-intake";
import { MAX_DISPLAY_HEIGHT, storedPixels, WIDEST_STORED_WIDTH } from "../images/image-rules";
import { noteAskedPicture } from "../images/asked-pictures";
import { HiddenPictureView } from "../images/HiddenPictureView";
import { isHiddenPicture, shownPicturesPlugin } from "../images/shown-pictures";

export interface ImageBlockOptions {
  notify: EditorNotify;
}

/**
 * `![alt](address "title")`. The title's quotes may already have been curled by the typography
 * rules by the time the closing bracket is typed.
 */
const IMAGE_PATTERN = /(?:^|\s)(!\[(.+|:?)]\((\S+)(?:\s+["'“”‘’]([^"'“”‘’]+)["'“”‘’])?\))$/;

/**
 * Image blocks (`img` with src, alt, title, width, height) shown through their own view (the
 * document's first pictures; a note for the others), and the intake of pasted picture files.
 * Pictures the person types or pastes are fetched at once, stored ones when asked for. Files
 * dropped on the editor are ignored.
 */
export const ImageBlock = Image.extend<ImageOptions & ImageBlockOptions>({
  addOptions() {
    return {
      ...this.parent!(),
      inline: false,
      allowBase64: true,
      notify: () => undefined,
    };
  },

  addAttributes() {
    return {
      src: { default: null },
      alt: { default: null },
      title: { default: null },
      width: {
        default: null,
        parseHTML: (element) => storedPixels(element.getAttribute("width"), WIDEST_STORED_WIDTH),
      },
      height: {
        default: null,
        parseHTML: (element) => storedPixels(element.getAttribute("height"), MAX_DISPLAY_HEIGHT),
      },
    };
  },

  addInputRules() {
    return [
      nodeInputRule({
        find: IMAGE_PATTERN,
        type: this.type,
        getAttributes: (match) => {
          // Typed by the person: the picture is fetched at once.
          if (match[3]) noteAskedPicture(this.editor, match[3]);
          return { alt: match[2], src: match[3], title: match[4] };
        },
      }),
    ];
  },

  addNodeView() {
    // The block's own controls (buttons, resize handles) keep their events from the editor.
    const fullView = ReactNodeViewRenderer(ImageBlockView, {
      stopEvent: ({ event }) =>
        event.target instanceof Element && event.target.closest("[data-image-control]") !== null,
    });
    return (props) => {
      if (isHiddenPicture(props.decorations)) return new HiddenPictureView(props.node);
      // A block pushed past the first pictures by ones put before it makes way for a note.
      const view = fullView(props);
      const update = view.update?.bind(view);
      view.update = (node, decorations, inner) =>
        !isHiddenPicture(decorations) && (update?.(node, decorations, inner) ?? false);
      return view;
    };
  },

  addProseMirrorPlugins() {
    const editor = this.editor;
    const imageType = this.type;
    const options = this.options;
    return [
      shownPicturesPlugin(imageType),
      new Plugin({
        key: new PluginKey("imageIntake"),
        props: {
          // Pictures of pasted HTML are fetched at once, since the person pasted them. A block
          // moved by dragging within the document stays as it was.
          transformPasted: (slice, view) => {
            if (view.dragging) return slice;
            slice.content.descendants((node) => {
              if (node.type === imageType && typeof node.attrs.src === "string") {
                noteAskedPicture(editor, node.attrs.src);
              }
            });
            return slice;
          },
          handlePaste: (_view, event) => {
            const files = Array.from(event.clipboardData?.files ?? []);
            if (files.length === 0) return false;
            void insertPastedFiles(editor, files, options.notify);
            return true;
          },
          handleDrop: (_view, event) => {
            if ((event.dataTransfer?.files.length ?? 0) === 0) return false;
            event.preventDefault();
            return true;
          },
        },
      }),
    ];
  },
});
