import { Link } from "@tiptap/extension-link";
import { isDangerousHref } from "../link/dangerous-href";

/**
 * Links written as `a.link`: `target` only when the link was made with the link form, none when
 * it arose by typing or pasting an address. Clicking selects the link instead of opening it, and
 * text typed right after a link stays outside it.
 */
export const EditorLink = Link.extend({
  inclusive() {
    return false;
  },

  parseHTML() {
    return [
      {
        tag: 'a[href]:not([data-type="button"])',
        getAttrs: (dom) => {
          // Links of every scheme are kept as they were stored, except the dangerous ones.
          const href = (dom as HTMLElement).getAttribute("href");
          return !href || isDangerousHref(href) ? false : null;
        },
      },
    ];
  },

  // Exactly class, href and (when set) target, in that order; a dangerous address is never written.
  renderHTML({ HTMLAttributes }) {
    const href =
      typeof HTMLAttributes.href === "string" && !isDangerousHref(HTMLAttributes.href) ? HTMLAttributes.href : "";
    const target = HTMLAttributes.target as string | null | undefined;
    return ["a", target == null ? { class: "link", href } : { class: "link", href, target }, 0];
  },
}).configure({
  openOnClick: false,
  enableClickSelection: true,
  autolink: true,
  linkOnPaste: true,
  defaultProtocol: "http",
  HTMLAttributes: { class: "link", target: null, rel: null },
  // Any scheme but the dangerous ones; typed and pasted text is still recognised as an address by the
  // library's own finder before this is asked.
  isAllowedUri: (url) => !isDangerousHref(url),
});
