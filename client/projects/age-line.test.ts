import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { ageLine, parseInstant } from "./age-line";

// A zone with daylight saving, so local time and the offset change both matter.
const zoneBefore = process.env.TZ;
beforeAll(() => {
  process.env.TZ = "America/New_York";
});
afterAll(() => {
  process.env.TZ = zoneBefore;
});

const HOUR = 60 * 60 * 1000;
const now = () => new Date(2024, 4, 11, 23, 0, 0); // 11 May 2024, 23:00 local
const ago = (hours: number) => new Date(now().getTime() - hours * HOUR).toISOString();

describe("the age line of a project card", () => {
  it.each([
    ["just now", () => ago(0), now, "Created today"],
    ["23 hours ago, the previous calendar day", () => ago(23), () => new Date(2024, 4, 11, 10, 0), "Created today"],
    ["25 hours ago", () => ago(25), now, "Created 1 days ago"],
    ["three days ago", () => ago(72), now, "Created 3 days ago"],
    ["in the future (a skewed clock)", () => ago(-50), now, "Created today"],
    ["zone-less local time 23.5 hours ago", () => "2024-05-10T23:30:00", now, "Created today"],
    ["zone-less local time 24.5 hours ago", () => "2024-05-10T22:30:00.250", now, "Created 1 days ago"],
    ["an explicit offset", () => "2024-05-11T05:00:00+02:00", () => new Date(2024, 4, 12, 0, 0), "Created 1 days ago"],
    [
      "across the spring switch to daylight saving",
      () => "2024-03-09T12:00:00",
      () => new Date(2024, 2, 12, 12, 0),
      "Created 3 days ago",
    ],
  ])("%s", (_name, createdAt, at, expected) => {
    expect(ageLine(createdAt(), at())).toBe(expected);
  });

  it.each(["", "yesterday", "2024-02-30T10:00:00Z", "2024-05-11T25:00:00", "<script>"])(
    "shows no age for %j",
    (value) => {
      expect(parseInstant(value)).toBeNull();
      expect(ageLine(value, now())).toBeNull();
    },
  );
});
