import type { Filter, Sorter } from "@/core/data-provider-types";

/** What a paged table keeps in the address. */
export interface TableLocationState {
  current?: number;
  pageSize?: number;
  sorters?: Sorter[];
  filters?: Filter[];
}

const TABLE_KEYS = ["current", "pageSize", "sorters", "filters"] as const;

function isTableKey(key: string): boolean {
  const base = key.split("[")[0];
  return (TABLE_KEYS as readonly string[]).includes(base ?? "");
}

/** Writes nested lists and records in indexed bracket form: sorters[0][field]=name. */
function flatten(prefix: string, value: unknown, out: [string, string][]): void {
  if (value === undefined || value === null) return;
  if (Array.isArray(value)) {
    value.forEach((element, index) => flatten(`${prefix}[${index}]`, element, out));
  } else if (typeof value === "object") {
    for (const [key, element] of Object.entries(value)) flatten(`${prefix}[${key}]`, element, out);
  } else {
    out.push([prefix, String(value)]);
  }
}

type Nested = { [key: string]: Nested | string };

/** Records whose keys are 0, 1, 2, … become lists again. */
function listsBack(value: Nested | string): unknown {
  if (typeof value === "string") return value;
  const keys = Object.keys(value);
  const converted = Object.fromEntries(keys.map((key) => [key, listsBack(value[key]!)]));
  const isList = keys.length > 0 && keys.every((key, index) => key === String(index));
  return isList ? keys.map((key) => converted[key]) : converted;
}

/** Reads a bracket-form key ("filters[0][value]") into its path: ["filters", "0", "value"]; null when malformed. */
function keyPath(key: string): string[] | null {
  const match = /^([^[\]]+)((?:\[[^[\]]*\])*)$/.exec(key);
  if (!match) return null;
  const rest = [...match[2]!.matchAll(/\[([^[\]]*)\]/g)].map((part) => part[1]!);
  return [match[1]!, ...rest];
}

/** Stores a value under its path; a path that runs through an already stored text is dropped. */
function setPath(root: Nested, path: string[], value: string): void {
  let node = root;
  for (const part of path.slice(0, -1)) {
    const next = node[part];
    if (typeof next === "string") return;
    node = next ?? (node[part] = {});
  }
  const last = path.at(-1)!;
  if (typeof node[last] !== "object") node[last] = value;
}

function positiveInteger(text: string | null): number | undefined {
  if (text === null || !/^\d+$/.test(text)) return undefined;
  const value = Number(text);
  return value >= 1 ? value : undefined;
}

/** The table state an address carries; parts it lacks or that are malformed are left out. */
export function readTableState(search: string): TableLocationState {
  const params = new URLSearchParams(search);
  const nested: Nested = {};
  for (const [key, value] of params) {
    if (!isTableKey(key)) continue;
    const path = keyPath(key);
    if (!path || path.length < 2 || path.some((part) => part === "" || part === "__proto__")) continue;
    setPath(nested, path, value);
  }
  const state: TableLocationState = {};
  const current = positiveInteger(params.get("current"));
  const pageSize = positiveInteger(params.get("pageSize"));
  if (current !== undefined) state.current = current;
  if (pageSize !== undefined) state.pageSize = pageSize;
  const sorters = nested.sorters !== undefined ? listsBack(nested.sorters) : undefined;
  if (Array.isArray(sorters)) {
    state.sorters = sorters.filter(
      (s): s is Sorter => typeof s?.field === "string" && (s.order === "asc" || s.order === "desc"),
    );
  }
  const filters = nested.filters !== undefined ? listsBack(nested.filters) : undefined;
  if (Array.isArray(filters)) {
    state.filters = filters.filter(
      (f): f is Filter => typeof f === "object" && f !== null && typeof f.operator === "string",
    );
  }
  return state;
}

/** The address's query with the table state written in; every other parameter stays as it was. */
export function writeTableState(search: string, state: TableLocationState): string {
  const params = new URLSearchParams(search);
  for (const key of [...params.keys()]) if (isTableKey(key)) params.delete(key);
  const pairs: [string, string][] = [];
  if (state.current !== undefined) pairs.push(["current", String(state.current)]);
  if (state.pageSize !== undefined) pairs.push(["pageSize", String(state.pageSize)]);
  flatten("sorters", state.sorters, pairs);
  flatten("filters", state.filters, pairs);
  for (const [key, value] of pairs) params.append(key, value);
  const text = params.toString();
  return text ? `?${text}` : "";
}
