import { useEffect, useRef, useState, type ReactNode } from "react";
import { useLocation, useNavigate } from "react-router";
import { getCurrentDeepLinks, HostUnavailableError, listenHostEvent } from "../host-bridge";
import { deepLinkTarget } from "./deep-link-target";
import { followsLaunchLink, readLaunchLinks } from "./launch-links";

export const DEEP_LINK_EVENT = "deep-link://new-url";

// The launch's links when the start read them before the first render.
let primedLaunchLinks: string[] | undefined;

/**
 * Hands the launch's links, read before the first render, to the listener
 * about to mount, so its first render is already the one after that read.
 */
export function primeLaunchLinks(links: string[]): void {
  primedLaunchLinks = links;
}

const sameLinks = (a: readonly string[], b: readonly string[]) =>
  a.length === b.length && a.every((link, index) => link === b[index]);

/**
 * Turns tamiro:// links the host receives into in-app navigation: the link
 * this launch started with, then every link a later launch hands over. Each
 * arrival adds a history entry, even for the same link twice. Without a host
 * the client works on without deep links.
 *
 * The pages below appear only once the launch's own link has been read and
 * followed: a guard redirecting the start address could otherwise overtake it
 * and lose, say, the token of a browser sign-in.
 */
export function DeepLinkListener({ children }: { children?: ReactNode }) {
  const navigate = useNavigate();
  // useNavigate hands out a new function after every navigation; only a new
  // list may navigate.
  const navigateRef = useRef(navigate);
  navigateRef.current = navigate;
  const location = useLocation();
  const [primed] = useState(() => primedLaunchLinks);
  const [links, setLinks] = useState<string[]>(primed ?? []);
  const [launchLinkRead, setLaunchLinkRead] = useState(primed !== undefined);
  // The history entry shown while the launch's link is being followed.
  const [launchEntry, setLaunchEntry] = useState<string | null>(() =>
    primed !== undefined && followsLaunchLink(primed) ? location.key : null,
  );
  const locationKey = useRef(location.key);
  locationKey.current = location.key;
  const started = useRef(false);

  useEffect(() => {
    if (started.current) return;
    started.current = true;
    primedLaunchLinks = undefined; // used once: a later mount reads afresh
    // Every refresh sets a new list, so an unchanged link still navigates.
    const refresh = async () => {
      const current = [...((await getCurrentDeepLinks()) ?? [])];
      setLinks(current);
      return current;
    };
    void (async () => {
      let launched = primed;
      if (launched === undefined) {
        launched = await readLaunchLinks();
        setLinks(launched);
        if (followsLaunchLink(launched)) setLaunchEntry(locationKey.current);
        setLaunchLinkRead(true);
      }
      try {
        await listenHostEvent(DEEP_LINK_EVENT, () => {
          refresh().catch((error) => console.error("Reading the current deep links failed", error));
        });
        // A link handed over after the launch's were read and before this
        // listened was announced to no one: the host's current links tell.
        const current = await getCurrentDeepLinks();
        if (current && !sameLinks(current, launched)) setLinks([...current]);
      } catch (error) {
        // Without a host (a plain browser) there are no deep links to hear of.
        if (!(error instanceof HostUnavailableError)) console.error("Listening for deep links failed", error);
      }
    })();
  }, [primed]);

  useEffect(() => {
    const first = links[0];
    if (first === undefined) return;
    const target = deepLinkTarget(first);
    // The link itself may carry a token: only its length goes to the log.
    if (target === null) console.warn(`Ignored a deep link that is no in-app address (${first.length} characters)`);
    else navigateRef.current(target);
  }, [links]);

  useEffect(() => {
    if (launchEntry !== null && location.key !== launchEntry) setLaunchEntry(null);
  }, [location.key, launchEntry]);

  return launchLinkRead && launchEntry === null ? <>{children}</> : null;
}
