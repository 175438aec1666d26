/** The cached sign-in answers: the check and the identity. */
export const authKeys = {
  all: ["auth"] as const,
  check: ["auth", "check"] as const,
  identity: ["auth", "identity"] as const,
};
