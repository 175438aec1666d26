import { Extension } from "@tiptap/core";
import { Plugin, PluginKey, TextSelection } from "@tiptap/pm/state";
import type { EditorView } from "@tiptap/pm/view";

/**
 * Puts a typed character into the document directly, as ProseMirror does for selections the
 * browser cannot type into, instead of letting the browser edit the page and reading the change
 * back from it: that reading costs a keystroke about as much again as the rest of the editor's
 * work. Input rules still see the text first. Compositions (input methods, dead keys), line
 * breaks, replacements (spelling suggestions) and selections across blocks keep the browser's
 * way.
 */
export function takeTypedText(view: EditorView, event: InputEvent): boolean {
  if (event.inputType !== "insertText" || event.isComposing || view.composing || !view.editable) return false;
  const text = event.data;
  if (!text || /[\r\n]/.test(text)) return false;
  const { selection } = view.state;
  if (!(selection instanceof TextSelection) || !selection.$from.sameParent(selection.$to)) return false;
  if (!selection.$from.parent.inlineContent) return false;
  const { from, to } = selection;
  event.preventDefault();
  const typed = () => view.state.tr.insertText(text, from, to);
  if (!view.someProp("handleTextInput", (handle) => handle(view, from, to, text, typed))) {
    view.dispatch(typed().scrollIntoView().setMeta("uiEvent", "input"));
  }
  return true;
}

export const TypedText = Extension.create({
  name: "typedText",
  addProseMirrorPlugins() {
    return [
      new Plugin({
        key: new PluginKey("typedText"),
        props: { handleDOMEvents: { beforeinput: (view, event) => takeTypedText(view, event) } },
      }),
    ];
  },
});
