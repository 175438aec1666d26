/**
 * The numbers of "Showing first-last of total": the zero-based index of the
 * page's first row, where the page ends, and the total (0 while unknown). A
 * page beyond the rows never reads as a range that runs backwards.
 */
export function rowRange(current: number, pageSize: number, total: number | undefined) {
  const known = total ?? 0;
  const last = Math.min((current - 1) * pageSize + pageSize, known);
  return { first: Math.min((current - 1) * pageSize, last), last, total: known };
}
