const MINUTE = 60_000;
const DAY = 24 * 60 * MINUTE;
const ISO_8601 =
  /^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d{1,9}))?)?)?(?:(Z)|([+-])(\d{2}):?(\d{2})?)?$/i;

/** An ISO 8601 instant; without a zone designator it is local time. Null when the text is no such instant. */
export function parseInstant(value: string): Date | null {
  const match = ISO_8601.exec(value.trim());
  if (!match) return null;
  const [, y, mo, d, h = "0", mi = "0", s = "0", fraction = "0", utc, sign, offsetH = "0", offsetM = "0"] = match;
  const [year, month, day, hour, minute, second] = [y, mo, d, h, mi, s].map(Number) as [
    number,
    number,
    number,
    number,
    number,
    number,
  ];
  const milliseconds = Math.floor(Number(`0.${fraction}`) * 1000);
  // Both constructors roll over (February 30th becomes March 2nd); such a date is refused instead.
  const asUtc = new Date(Date.UTC(year, month - 1, day, hour, minute, second, milliseconds));
  if (asUtc.getUTCMonth() !== month - 1 || asUtc.getUTCDate() !== day || hour > 23 || minute > 59 || second > 59) {
    return null;
  }
  if (utc === undefined && sign === undefined)
    return new Date(year, month - 1, day, hour, minute, second, milliseconds);
  const offset = sign === undefined ? 0 : (sign === "-" ? -1 : 1) * (Number(offsetH) * 60 + Number(offsetM));
  return new Date(asUtc.getTime() - offset * MINUTE);
}

/**
 * Whole days from `createdAt` to `now`, with the change of the local zone's
 * offset between the two taken out, so a daylight-saving switch shifts no count.
 */
export function daysSince(createdAt: Date, now: Date): number {
  const zoneShift = (now.getTimezoneOffset() - createdAt.getTimezoneOffset()) * MINUTE;
  return Math.trunc((now.getTime() - createdAt.getTime() - zoneShift) / DAY);
}

/** "Created today" or "Created 3 days ago"; an instant in the future (a skewed clock) reads as today. */
export function ageLine(createdAt: string, now: Date): string | null {
  const created = parseInstant(createdAt);
  if (!created) return null;
  const days = daysSince(created, now);
  return days <= 0 ? "Created today" : `Created ${days} days ago`;
}
