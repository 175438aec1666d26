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

export function ProductLogo({ className }: { className?: string }) {
  return (
    <svg viewBox="0 0 122 48" fill="none" className={className} role="img" aria-label="Tamiro">
      <MarkArcs />
      <text x="44" y="31" fontSize="19" fontWeight={600} letterSpacing="-0.3" fill="currentColor">
        Tamiro
      </text>
    </svg>
  );
}
