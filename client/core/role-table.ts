export type RoleKey = "member" | "projectmanager" | "administrator";

export interface Role {
  /** What the service stores in a member's `role` field. */
  key: RoleKey;
  name: string;
  description: string;
}

/** The roles a member can hold, in the order the members screen offers them. */
export const RoleTable: readonly Role[] = [
  {
    key: "member",
    name: "Member",
    description: "Base access level, allowing users to create and manage their own business requests.",
  },
  {
    key: "projectmanager",
    name: "Project Manager",
    description:
      "Includes all Member permissions, plus the ability to create projects and approve or reject budget requests.",
  },
  {
    key: "administrator",
    name: "Administrator",
    description: "Full access to all resources, with permissions to manage members and oversee organization settings.",
  },
];
