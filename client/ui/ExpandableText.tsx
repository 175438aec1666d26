import { useLayoutEffect, useRef, useState } from "react";
import { ChevronDown } from "lucide-react";
import { Button } from "./Button";
import { cn } from "./cn";

const LINE_HEIGHT_REM = 1.5;

/**
 * A paragraph cut to `lines` lines with a fade and "Read more"; pressing it
 * grows the box to the whole text ("Read less" collapses it again). Text that
 * fits shows neither.
 */
export function ExpandableText({ text, lines, className }: { text: string; lines: number; className?: string }) {
  const paragraph = useRef<HTMLParagraphElement>(null);
  const [fullHeight, setFullHeight] = useState(0);
  const [overflows, setOverflows] = useState(false);
  const [expanded, setExpanded] = useState(false);

  useLayoutEffect(() => {
    const element = paragraph.current;
    if (!element) return;
    const measure = () => {
      const lineHeight = parseFloat(getComputedStyle(element).lineHeight);
      setFullHeight(element.offsetHeight);
      setOverflows(Number.isFinite(lineHeight) && element.offsetHeight > lineHeight * lines + 1);
    };
    measure();
    if (typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    return () => observer.disconnect();
  }, [lines, text]);

  const height = !overflows ? undefined : expanded ? `${fullHeight}px` : `${lines * LINE_HEIGHT_REM}rem`;
  return (
    <div className={cn("mx-auto w-full max-w-md", className)}>
      <div className="relative overflow-hidden transition-[height] duration-300 ease-in-out" style={{ height }}>
        <p ref={paragraph} className="text-base leading-6 break-words whitespace-pre-line">
          {text}
        </p>
        {overflows && !expanded ? (
          <div className="pointer-events-none absolute inset-x-0 bottom-0 h-8 bg-gradient-to-t from-background to-transparent" />
        ) : null}
      </div>
      {overflows ? (
        <div className="flex justify-center">
          <Button variant="ghost" size="sm" aria-expanded={expanded} onClick={() => setExpanded((open) => !open)}>
            {expanded ? "Read less" : "Read more"}
            <ChevronDown
              className={cn("transition-transform duration-300", expanded && "rotate-180")}
              aria-hidden="true"
            />
          </Button>
        </div>
      ) : null}
    </div>
  );
}
