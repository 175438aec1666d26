import type { ResourceDefinition } from "@/core/resources/resource-table";
import { matchResource } from "./match-resource";

const PRODUCT = "Tamiro";

// Pages outside the resource table, by their first path segments.
const PAGE_TITLES: [RegExp, string][] = [
  [/^\/login\/?$/, "Login"],
  [/^\/login-callback\/?$/, "Signing in"],
  [/^\/register(\/invite\/[^/]+)?\/?$/, "Register"],
  [/^\/forgotten-password\/?$/, "Forgotten password"],
  [/^\/change-password\/[^/]+\/?$/, "Change password"],
  [/^\/onboarding\/?$/, "Onboarding"],
  [/^\/account(\/settings)?\/?$/, "Account"],
  [/^\/organization(\/settings)?\/?$/, "Organization"],
];

/** The window document's title for an address: the page, a middle dot and the product, or the product alone. */
export function documentTitle(resources: readonly ResourceDefinition[], pathname: string): string {
  const match = matchResource(resources, pathname);
  if (match) {
    const page = match.action === "show" ? `${match.resource.meta.label} #${match.id}` : match.resource.meta.label;
    return `${page} · ${PRODUCT}`;
  }
  const page = PAGE_TITLES.find(([pattern]) => pattern.test(pathname))?.[1];
  return page ? `${page} · ${PRODUCT}` : PRODUCT;
}
