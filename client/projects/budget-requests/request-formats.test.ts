import { afterEach, describe, expect, it, vi } from "vitest";
import { formatAmount, formatSubmittedOn } from "./request-formats";

afterEach(() => vi.unstubAllEnvs());

describe("the amount", () => {
  it.each([
    [1234567.891, "en-US", "1,234,567.891"],
    [1234567.891, "de-DE", "1.234.567,891"],
    [0.005, "en-US", "0.005"],
    [0.0004, "en-US", "0"],
    [2.0004, "en-US", "2"],
    [2.0005, "en-US", "2.001"],
    [0.5, "en-US", "0.5"],
    [1e21, "en-US", "1,000,000,000,000,000,000,000"],
    [Number.NaN, "en-US", ""],
    [Number.POSITIVE_INFINITY, "en-US", ""],
  ])("%d in %s reads %j", (amount, locale, shown) => {
    expect(formatAmount(amount, locale)).toBe(shown);
  });
});

describe("the submission date", () => {
  it.each([
    ["2026-12-15T09:30:00Z", "UTC", "Tue, 15 Dec 2026 09:30:00 GMT"],
    ["2026-12-15T09:30:00+02:00", "UTC", "Tue, 15 Dec 2026 07:30:00 GMT"],
    ["2026-12-15T09:30:00.123Z", "UTC", "Tue, 15 Dec 2026 09:30:00 GMT"],
    ["2026-12-15T09:30:00", "Europe/Berlin", "Tue, 15 Dec 2026 08:30:00 GMT"],
    ["2026-12-15", "Europe/Berlin", "Mon, 14 Dec 2026 23:00:00 GMT"],
    ["2026-06-15T09:30:00", "America/New_York", "Mon, 15 Jun 2026 13:30:00 GMT"],
    ["", "UTC", ""],
    ["yesterday", "UTC", ""],
  ])("%j filed in %s reads %j", (createdAt, zone, shown) => {
    vi.stubEnv("TZ", zone);
    expect(formatSubmittedOn(createdAt)).toBe(shown);
  });
});
