import { useEffect } from "react";
import { useLocation } from "react-router";
import { useFrameResources } from "@/core/resources/ResourcesProvider";
import { documentTitle } from "./document-title";

/** Sets the document's title on every navigation; renders nothing. */
export function DocumentTitle() {
  const { resources } = useFrameResources();
  const { pathname } = useLocation();
  useEffect(() => {
    document.title = documentTitle(resources, pathname);
  }, [resources, pathname]);
  return null;
}
