import { rowRange } from "./row-range";

/** "Showing 0-10 of 25 budget requests", the numbers in bold. */
export function RowCountLine({
  current,
  pageSize,
  total,
  noun,
}: {
  current: number;
  pageSize: number;
  total: number | undefined;
  noun: string;
}) {
  const { first, last, total: shown } = rowRange(current, pageSize, total);
  return (
    <p className="text-sm whitespace-nowrap text-muted-foreground" aria-live="polite">
      Showing{" "}
      <strong className="font-semibold text-foreground">
        {first}-{last}
      </strong>{" "}
      of <strong className="font-semibold text-foreground">{shown}</strong> {noun}
    </p>
  );
}
