export interface ResourceDefinition {
  /** Also the first path segment of the resource's service endpoints. */
  name: string;
  /** Route templates; ":id" stands for one path segment. */
  list?: string;
  show?: string;
  meta: { label: string };
}

/** The resources the frame knows, in order. */
export const ResourceTable: readonly ResourceDefinition[] = [
  { name: "projects", list: "/projects", show: "/projects/:id", meta: { label: "Projects" } },
  { name: "budget-requests", show: "/budget-requests/:id", meta: { label: "Budget requests" } },
  // No pages: the organization permission checks name it.
  { name: "tenant", meta: { label: "Organization" } },
];

export interface FrameOptionSet {
  /** Paged tables mirror their page, size, sorting and filters into the address. */
  syncWithLocation: boolean;
}

export const FrameOptions: FrameOptionSet = { syncWithLocation: true };

/** Where signed-in users go from the signed-out pages: the list route of the first resource that has one. */
export function homeRoute(resources: readonly ResourceDefinition[]): string {
  return resources.find((resource) => resource.list !== undefined)?.list ?? "/";
}
