import { useCallback, useMemo } from "react";
import { useLocation, useNavigate } from "react-router";
import type { RecordId } from "@/core/data-provider-types";
import { useFrameResources } from "@/core/resources/ResourcesProvider";
import { matchResource, resourcePath, type ResourceAction } from "./match-resource";

/** The resource, action and record id the current address shows, as far as the resource table tells. */
export function useResourceParams() {
  const { resources } = useFrameResources();
  const { pathname } = useLocation();
  return useMemo(() => {
    const match = matchResource(resources, pathname);
    return { resource: match?.resource, action: match?.action, id: match?.id };
  }, [resources, pathname]);
}

/** Goes to a resource's pages by name (new history entry), or one step back. */
export function useNavigation() {
  const { resources } = useFrameResources();
  const navigate = useNavigate();

  const url = useCallback(
    (name: string, action: ResourceAction, id?: RecordId) => {
      const resource = resources.find((candidate) => candidate.name === name);
      const path = resource ? resourcePath(resource, action, id) : null;
      if (path === null) throw new Error(`The resource "${name}" has no ${action} page`);
      return path;
    },
    [resources],
  );

  return useMemo(
    () => ({
      listUrl: (name: string) => url(name, "list"),
      showUrl: (name: string, id: RecordId) => url(name, "show", id),
      list: (name: string) => navigate(url(name, "list")),
      show: (name: string, id: RecordId) => navigate(url(name, "show", id)),
      back: () => navigate(-1),
    }),
    [navigate, url],
  );
}
