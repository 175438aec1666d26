import { focusManager, onlineManager } from "@tanstack/react-query";
import { useSyncExternalStore } from "react";
import { ApiClient } from "@/core/api-client";
import { ServiceBaseUrl } from "@/core/settings";
import { createServiceReachability, type Reachability, type ServiceReachability } from "./service-reachability";

// Any answer will do, a refusal included; without credentials the call needs no preflight.
const probe = () => ApiClient.get(`${ServiceBaseUrl}/account/info`);

/** The client's one view of whether the service answers. */
export const serviceReachability: ServiceReachability = createServiceReachability(probe);

// A page drawn ahead of time, and its first render in the window, assume the service answers.
const REACHABLE_AT_START: Reachability = { reachable: true, nextTryAt: null };

export function useServiceReachability(): Reachability {
  return useSyncExternalStore(serviceReachability.subscribe, serviceReachability.getState, () => REACHABLE_AT_START);
}

/**
 * Makes the read cache follow the service: while it is away, reads and their
 * retries wait instead of failing; when it answers again, the reads on screen
 * are read again. The system's offline and online events and the window
 * coming back to the front speed this up. Returns the undo.
 */
export function followServiceInQueries(reachability: ServiceReachability = serviceReachability): () => void {
  onlineManager.setEventListener((setOnline) => {
    const update = () => setOnline(reachability.getState().reachable);
    const offline = () => reachability.goneOffline();
    const online = () => reachability.retryNow();
    update();
    const stopFollowing = reachability.subscribe(update);
    window.addEventListener("offline", offline);
    window.addEventListener("online", online);
    return () => {
      stopFollowing();
      window.removeEventListener("offline", offline);
      window.removeEventListener("online", online);
    };
  });
  const stopFocus = focusManager.subscribe((focused) => {
    if (focused) reachability.retryNow();
  });
  return () => {
    stopFocus();
    onlineManager.setEventListener(() => undefined);
    onlineManager.setOnline(true);
  };
}
