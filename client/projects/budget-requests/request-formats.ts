/** The amount in the user's locale, with digit grouping and at most three decimals; "" when there is none. */
export function formatAmount(amount: number, locale?: string): string {
  if (!Number.isFinite(amount)) return "";
  return new Intl.NumberFormat(locale, { maximumFractionDigits: 3 }).format(amount);
}

const DATE_ONLY = /^\d{4}-\d{2}-\d{2}$/;

/**
 * When a request was filed, as an HTTP date in UTC ("Tue, 15 Dec 2026 09:30:00 GMT"); "" when
 * the text is no date. A time without a zone is local time; so is a bare date, which the
 * platform alone would read as UTC.
 */
export function formatSubmittedOn(createdAt: string): string {
  const instant = new Date(DATE_ONLY.test(createdAt) ? `${createdAt}T00:00:00` : createdAt);
  return Number.isNaN(instant.getTime()) ? "" : instant.toUTCString();
}
