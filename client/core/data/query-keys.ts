import type { RecordId } from "@/core/data-provider-types";

// Cache keys of the frame's reads: per resource, operation and parameters, so
// that a write can mark every list or several-records read of its resource.
export const dataKeys = {
  resource: (resource: string) => ["data", resource] as const,
  lists: (resource: string) => ["data", resource, "list"] as const,
  list: (resource: string, params: object) => ["data", resource, "list", params] as const,
  manyReads: (resource: string) => ["data", resource, "many"] as const,
  many: (resource: string, ids: RecordId[], meta?: object) =>
    ["data", resource, "many", ids.map(String), meta ?? {}] as const,
  one: (resource: string, id: RecordId) => ["data", resource, "one", String(id)] as const,
  oneWithMeta: (resource: string, id: RecordId, meta?: object) =>
    ["data", resource, "one", String(id), meta ?? {}] as const,
  custom: (params: object) => ["data", "custom", params] as const,
};
