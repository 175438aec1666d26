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
  const atStart = current <= 1;
  const atEnd = current >= last;
  return (
    <nav aria-label="pagination" className="flex">
      <ul className="flex items-center gap-1">
        <li>
          <Button
            variant="ghost"
            size="sm"
            aria-label="Go to previous page"
            aria-disabled={atStart || undefined}
            className={cn("px-2", atStart && "opacity-50")}
            onClick={() => go(current - 1)}
          >
            <ChevronLeft aria-hidden="true" />
            <span className={labelClassName}>Previous</span>
          </Button>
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
          <Button
            variant="ghost"
            size="sm"
            aria-label="Go to next page"
            aria-disabled={atEnd || undefined}
            className={cn("px-2", atEnd && "opacity-50")}
            onClick={() => go(current + 1)}
          >
            <span className={labelClassName}>Next</span>
            <ChevronRight aria-hidden="true" />
          </Button>
        </li>
      </ul>
    </nav>
  );
}
