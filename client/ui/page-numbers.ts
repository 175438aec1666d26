export type PageStripItem = number | "ellipsis";

/**
 * The page numbers a strip shows for `pageCount` pages with `current` chosen:
 * all of them up to seven pages, otherwise the first, a window of five around
 * the current page, and the last, with an ellipsis for each gap.
 */
export function pageNumbers(pageCount: number, current: number): PageStripItem[] {
  if (pageCount <= 0) return [1];
  const all = Array.from({ length: pageCount }, (_, index) => index + 1);
  if (pageCount <= 7) return all;
  const page = Math.min(Math.max(current, 1), pageCount);
  let from = Math.max(page - 2, 1);
  let to = Math.min(page + 2, pageCount);
  if (page <= 3) [from, to] = [1, 5];
  else if (page >= pageCount - 2) [from, to] = [pageCount - 4, pageCount];

  const items: PageStripItem[] = [];
  if (from > 1) items.push(1);
  if (page >= 5) items.push("ellipsis");
  items.push(...all.slice(from - 1, to));
  if (page <= pageCount - 4) items.push("ellipsis");
  if (to < pageCount) items.push(pageCount);
  return items;
}
