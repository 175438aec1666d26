import { ChevronLeft, ChevronRight, Ellipsis } from "lucide-react";
import { Button } from "./Button";
import { cn } from "./cn";
import { pageNumbers } from "./page-numbers";

export interface PageStripProps {
  pageCount: number;
  current: number;
  onChange: (page: number) => void;
  /** Classes of the words "Previous" and "Next" (to hide them where room is short; the chevrons stay). */
  labelClassName?: string;
}

/** "Previous", the page numbers with ellipses for the gaps, "Next". */
export function PageStrip({ pageCount, current, onChange, labelClassName }: PageStripProps) {
  const last = Math.max(pageCount, 1);
  const go = (page: number) => {
    if (page >= 1 && page <= last && page !== current) onChange(page);
  };
  return (
    <nav aria-label="pagination" className="flex">
      <ul className="flex items-center gap-1">
        <li>
          <StepButton
            direction="previous"
            atEnd={current <= 1}
            onClick={() => go(current - 1)}
            labelClassName={labelClassName}
          />
        </li>
        {pageNumbers(pageCount, current).map((item, index) =>
          item === "ellipsis" ? (
            <li key={`gap-${index}`} className="flex size-8 items-center justify-center">
              <Ellipsis className="size-4" aria-hidden="true" />
              <span className="sr-only">More pages</span>
            </li>
          ) : (
            <li key={item}>
              <Button
                variant={item === current ? "outline" : "ghost"}
                size="sm"
                className="min-w-8 px-2"
                aria-current={item === current ? "page" : undefined}
                onClick={() => go(item)}
              >
                {item}
              </Button>
            </li>
          ),
        )}
        <li>
          <StepButton
            direction="next"
            atEnd={current >= last}
            onClick={() => go(current + 1)}
            labelClassName={labelClassName}
          />
        </li>
      </ul>
    </nav>
  );
}

/** "Previous" or "Next"; at its end of the pages it is marked disabled and does nothing. */
function StepButton({
  direction,
  atEnd,
  onClick,
  labelClassName,
}: {
  direction: "previous" | "next";
  atEnd: boolean;
  onClick: () => void;
  labelClassName?: string;
}) {
  const Chevron = direction === "previous" ? ChevronLeft : ChevronRight;
  return (
    <Button
      variant="ghost"
      size="sm"
      aria-label={`Go to ${direction} page`}
      aria-disabled={atEnd || undefined}
      className={cn("px-2", direction === "next" && "flex-row-reverse", atEnd && "opacity-50")}
      onClick={onClick}
    >
      <Chevron aria-hidden="true" />
      <span className={labelClassName}>{direction === "previous" ? "Previous" : "Next"}</span>
    </Button>
  );
}
