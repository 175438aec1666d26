import { lazy, Suspense } from "react";
import type { RichTextEditorProps } from "./RichTextEditor";

const RichTextEditor = lazy(() => import("./RichTextEditor").then((module) => ({ default: module.RichTextEditor })));

/** The editor, loaded with its grammars when the first one mounts, so it stays out of the first script. */
export function LazyRichTextEditor(props: RichTextEditorProps) {
  return (
    <Suspense fallback={<div className={`rich-text-editor ${props.contentClassName ?? "h-72"}`} aria-busy="true" />}>
      <RichTextEditor {...props} />
    </Suspense>
  );
}
