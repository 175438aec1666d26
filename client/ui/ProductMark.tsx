import { cn } from "./cn";

// The product's mark and logo, drawn inline so they follow the text colour and
// need no request. The same drawing ships as /Icon.svg and /Logo.svg.
const BRAND_GREEN = "#079455";

function MarkArcs() {
  return (
    <>
      <path d="M5 21a14.5 14.5 0 0 1 29 0" stroke={BRAND_GREEN} strokeWidth={6} strokeLinecap="round" />
      <path d="M5 35a14.5 14.5 0 0 1 29 0" stroke={BRAND_GREEN} strokeWidth={6} strokeLinecap="round" opacity={0.5} />
    </>
  );
}

export function ProductMark({ className }: { className?: string }) {
  return (
    <svg viewBox="0 0 39 48" fill="none" className={className} aria-hidden="true">
      <MarkArcs />
    </svg>
  );
}

/**
 * The mark beside the name, sized by the font size it is given: the mark is
 * 48/19 of it high. The name is the page's own text, not an SVG <text>, which
 * costs WebKit a good part of the first screen's first paint.
 */
export function ProductLogo({ className }: { className?: string }) {
  return (
    <span
      role="img"
      aria-label="Tamiro"
      className={cn("inline-flex items-center gap-[0.26em] leading-none", className)}
    >
      <ProductMark className="h-[2.53em] w-auto shrink-0" />
      <span aria-hidden="true" className="pb-[0.1em] font-semibold tracking-[-0.016em]">
        Tamiro
      </span>
    </span>
  );
}
