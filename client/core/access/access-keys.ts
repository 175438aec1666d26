/** A permission answer is cached per resource, action and params. */
export const accessKeys = {
  can: (resource: string, action: string, params?: Record<string, unknown>) =>
    ["access", resource, action, params ?? {}] as const,
};
