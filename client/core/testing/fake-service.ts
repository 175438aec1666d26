import { fakeFetch, type FakeAnswer, type SentRequest } from "./fake-fetch";

export interface FakeServiceState {
  /** The token the service accepts; null: nobody is signed in. */
  validToken: string | null;
  organizations: { id: string; name: string }[];
  isOwner?: boolean;
  identity?: { firstName: string; lastName: string; email: string };
  /** False: every call goes unanswered, as with the service stopped. */
  reachable?: boolean;
}

/** Answers the frame's reads (sign-in check, identity, organizations, membership, empty projects, one project or budget request) like the service would. */
export function fakeService(state: FakeServiceState) {
  const answer = (request: SentRequest): FakeAnswer => {
    if (state.reachable === false) return "no answer";
    const url = new URL(request.url);
    const signedIn = state.validToken !== null && request.headers.authorization === `Bearer ${state.validToken}`;
    if (!signedIn) return { status: 401, body: { title: "Unauthorized" } };
    if (url.pathname === "/account/info") {
      return {
        status: 200,
        body: {
          firstName: "Ada",
          lastName: "Lovelace",
          email: "ada@example.com",
          twoFactorEnabled: false,
          ...state.identity,
        },
      };
    }
    if (url.pathname === "/tenants") {
      return { status: 200, body: { data: state.organizations, totalRecords: state.organizations.length } };
    }
    const organization = /^\/tenants\/([^/]+)$/.exec(url.pathname);
    if (organization) {
      const found = state.organizations.find(({ id }) => id === decodeURIComponent(organization[1]!));
      return found ? { status: 200, body: found } : { status: 404, body: { message: "Organization not found" } };
    }
    if (["/projects", "/budget-requests", "/members", "/invites"].includes(url.pathname)) {
      return { status: 200, body: { data: [], totalRecords: 0 } };
    }
    const project = /^\/projects\/([^/]+)$/.exec(url.pathname);
    if (project) {
      const id = decodeURIComponent(project[1]!);
      return {
        status: 200,
        body: { id, title: `Project ${id}`, description: "A project of the fake service.", icon: id, tags: [] },
      };
    }
    const budgetRequest = /^\/budget-requests\/([^/]+)$/.exec(url.pathname);
    if (budgetRequest) {
      const id = decodeURIComponent(budgetRequest[1]!);
      return {
        status: 200,
        body: {
          id,
          title: `Budget request ${id}`,
          description: '<p class="text-node">A request of the fake service.</p>',
          amount: 10,
          projectId: "1",
          status: "pending",
          creatorName: "Ada Lovelace",
          createdAt: "2026-12-15T09:30:00Z",
        },
      };
    }
    if (url.pathname === "/members/me")
      return { status: 200, body: { isOwner: state.isOwner ?? true, permissions: [] } };
    return { status: 404, body: { message: "Not found" } };
  };
  return fakeFetch(answer);
}
