import { createContext, useContext, type ReactNode } from "react";
import { FrameOptions, ResourceTable, type FrameOptionSet, type ResourceDefinition } from "./resource-table";

interface FrameResources {
  resources: readonly ResourceDefinition[];
  options: FrameOptionSet;
}

const ResourcesContext = createContext<FrameResources>({ resources: ResourceTable, options: FrameOptions });

/** The resource table and frame options the navigation and table helpers work from. */
export function ResourcesProvider({ resources, options, children }: FrameResources & { children: ReactNode }) {
  return <ResourcesContext.Provider value={{ resources, options }}>{children}</ResourcesContext.Provider>;
}

export function useFrameResources(): FrameResources {
  return useContext(ResourcesContext);
}
