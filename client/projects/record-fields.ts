// Records come from the service as JSON; a field of an unexpected type must not
// take a screen down, so what is shown as text is read through these.

import type { BaseRecord } from "@/core/data-provider-types";

/** The answer as a record; anything that is no object gives an empty one. */
export function asRecord(answer: unknown): BaseRecord {
  return typeof answer === "object" && answer !== null ? (answer as BaseRecord) : {};
}

/** The value as text: a text as it is, a number in decimal, anything else as "". */
export function text(value: unknown): string {
  if (typeof value === "string") return value;
  if (typeof value === "number" && Number.isFinite(value)) return String(value);
  return "";
}

/** The texts of a list; anything that is not a list of texts gives what texts it holds. */
export function textList(value: unknown): string[] {
  return Array.isArray(value) ? value.filter((item): item is string => typeof item === "string") : [];
}
