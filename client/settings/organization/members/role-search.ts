import Fuse from "fuse.js";
import { RoleTable, type Role } from "@/core/role-table";

// Tolerates a typo or two ("adminstrator") without letting a short search match
// scattered letters of a long description.
const fuse = new Fuse(RoleTable, { keys: ["name", "description"], threshold: 0.3, ignoreLocation: true });

/** The roles whose name or description match the search, fuzzily, in the role table's order; all of them for a blank search. */
export function matchingRoles(search: string): readonly Role[] {
  if (search.trim() === "") return RoleTable;
  const matched = new Set(fuse.search(search.trim()).map((result) => result.item.key));
  return RoleTable.filter((role) => matched.has(role.key));
}
