import type { ResourceDefinition } from "@/core/resources/resource-table";

export type ResourceAction = "list" | "show";

export interface ResourceMatch {
  resource: ResourceDefinition;
  action: ResourceAction;
  /** The record id of a show address, URI-component decoded. */
  id?: string;
}

function decodeSegment(segment: string): string {
  try {
    return decodeURIComponent(segment);
  } catch {
    return segment;
  }
}

/** Matches a path against a template; ":id" takes one non-empty segment. Null when it does not match. */
function matchTemplate(template: string, pathname: string): { id?: string } | null {
  const expected = template.split("/");
  const actual = pathname.replace(/\/+$/, "").split("/");
  if (pathname === "/") actual.splice(1);
  if (expected.length !== actual.length) return null;
  let id: string | undefined;
  for (let index = 0; index < expected.length; index++) {
    const want = expected[index]!;
    const have = actual[index]!;
    if (want === ":id") {
      if (have === "") return null;
      id = decodeSegment(have);
    } else if (want !== have) {
      return null;
    }
  }
  return { id };
}

/** Which resource and action an address shows, from the route templates; null for any other address. */
export function matchResource(resources: readonly ResourceDefinition[], pathname: string): ResourceMatch | null {
  for (const resource of resources) {
    for (const action of ["list", "show"] as const) {
      const template = resource[action];
      if (template === undefined) continue;
      const match = matchTemplate(template, pathname);
      if (match) return { resource, action, id: match.id };
    }
  }
  return null;
}

/** An address built from a resource's template; null when the resource has no such route. */
export function resourcePath(
  resource: ResourceDefinition,
  action: ResourceAction,
  id?: string | number,
): string | null {
  const template = resource[action];
  if (template === undefined) return null;
  return id === undefined ? template : template.replace(":id", encodeURIComponent(String(id)));
}
