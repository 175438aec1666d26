import { bearer, serviceCall } from "./service-api";

// Projects and budget requests made through the reference service's API, for
// tests that start on screens that show them.

export interface ProjectFields {
  title: string;
  description: string;
  icon: string;
  tags: string[];
}

const inOrganization = (token: string, tenantId: string) => ({ ...bearer(token), "X-TENANT-ID": tenantId });

export async function createProject(token: string, tenantId: string, fields: Partial<ProjectFields> = {}) {
  const body: ProjectFields = {
    title: "A project",
    description: "A project made for a test.",
    icon: "test-icon",
    tags: [],
    ...fields,
  };
  return serviceCall<{ id: string } & ProjectFields>("POST", "/projects", body, inOrganization(token, tenantId));
}

/** Files `count` requests titled "<prefix> 1" … "<prefix> n", one after the other (the newest lists first). */
export async function createRequests(
  token: string,
  tenantId: string,
  projectId: string,
  count: number,
  prefix = "Request",
) {
  const ids: string[] = [];
  for (let index = 1; index <= count; index++) {
    const created = await serviceCall<{ id: string }>(
      "POST",
      "/budget-requests",
      { title: `${prefix} ${index}`, description: "<p>Twelve characters at least.</p>", amount: index, projectId },
      inOrganization(token, tenantId),
    );
    ids.push(created.id);
  }
  return ids;
}
