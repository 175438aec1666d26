import { Link, isAllowedUri } from "@tiptap/extension-link";

/** True when an address must never become a link, whatever its letter case. */
export function isForbiddenHref(href: string): boolean {
  return /javascript:/i.test(href.replace(/[\s\p{Cc}]/gu, ""));
}

/** Addresses a link may carry: what reading a description back accepts as a link. */
export function isLinkableHref(href: string): boolean {
  return !isForbiddenHref(href) && !!isAllowedUri(href);
}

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
          const href = (dom as HTMLElement).getAttribute("href");
          if (
            !href ||
            !this.options.isAllowedUri(href, {
              defaultValidate: (url) => !!isAllowedUri(url, this.options.protocols),
              protocols: this.options.protocols,
              defaultProtocol: this.options.defaultProtocol,
            })
          ) {
            return false;
          }
          return null;
        },
      },
    ];
  },

  // Exactly class, href and (when set) target, in that order; a forbidden address is never written.
  renderHTML({ HTMLAttributes }) {
    const href =
      typeof HTMLAttributes.href === "string" && isLinkableHref(HTMLAttributes.href) ? HTMLAttributes.href : "";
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
  isAllowedUri: (url, ctx) => !isForbiddenHref(url) && ctx.defaultValidate(url),
});
