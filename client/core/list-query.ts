import type { Filter, Pagination, Sorter } from "./data-provider-types";

/** Query parameters by name; undefined sends nothing, null the name alone, a list one pair per element. */
export type ParameterSet = Record<string, unknown>;

/** A conditional filter ("or", "and") has no form the service understands. */
export class UnsupportedFilterError extends Error {
  constructor(operator: string) {
    super(`The filter operator "${operator}" is not supported`);
    this.name = "UnsupportedFilterError";
  }
}

const OPERATOR_SUFFIX: Record<string, string> = { ne: "_ne", gte: "_gte", lte: "_lte", contains: "_like" };

function isConditional(filter: Filter): filter is Extract<Filter, { operator: "or" | "and" }> {
  return filter.operator === "or" || filter.operator === "and";
}

/** Adds the parameters of the filters, in order; a later name replaces an earlier one. */
export function addFilterParameters(params: ParameterSet, filters: Filter[]): ParameterSet {
  for (const filter of filters) {
    if (isConditional(filter)) throw new UnsupportedFilterError(filter.operator);
    if (!filter.field) continue;
    const name = filter.field === "q" ? "q" : filter.field + (OPERATOR_SUFFIX[filter.operator] ?? "");
    params[name] = filter.value;
  }
  return params;
}

export function sortParameters(sorters: Sorter[]): ParameterSet {
  return {
    _sort: sorters.map((s) => s.field).join(","),
    _order: sorters.map((s) => s.order).join(","),
  };
}

/** The query parameters of a list read, before encoding. */
export type ListQuery = ParameterSet;

export function listParameters(pagination: Pagination, sorters: Sorter[], filters: Filter[]): ListQuery {
  const params: ListQuery = {};
  if ((pagination.mode ?? "server") === "server") {
    params.pageIndex = pagination.current ?? 1;
    params.pageSize = pagination.pageSize ?? 10;
  }
  if (sorters.length > 0) Object.assign(params, sortParameters(sorters));
  return addFilterParameters(params, filters);
}

/** encodeURIComponent plus the five characters it leaves alone. */
export function encodeComponent(text: string): string {
  return encodeURIComponent(text).replace(/[!'()*]/g, (c) => `%${c.charCodeAt(0).toString(16).toUpperCase()}`);
}

function pair(name: string, value: unknown): string | undefined {
  if (value === undefined) return undefined;
  if (value === null) return encodeComponent(name);
  return `${encodeComponent(name)}=${encodeComponent(String(value))}`;
}

/** Names by ascending character code, then name=value pairs joined with "&". */
export function encodeParameters(params: ParameterSet): string {
  const names = Object.keys(params).sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
  const pairs: string[] = [];
  for (const name of names) {
    const value = params[name];
    const values = Array.isArray(value) ? value : [value];
    for (const element of values) {
      const encoded = pair(name, element);
      if (encoded !== undefined) pairs.push(encoded);
    }
  }
  return pairs.join("&");
}
