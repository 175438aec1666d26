import { StrictMode } from "react";
import { createRoot, hydrateRoot } from "react-dom/client";
import { AppRoot } from "./AppRoot";
import { preloadFirstScreen } from "./routes/first-screen";
import { prefetchFirstReads } from "./start-page/first-reads";
import { followsLaunchLink, readLaunchLinks } from "@/core/deep-links/launch-links";
import { primeLaunchLinks } from "@/core/deep-links/DeepLinkListener";
import { WebFontUrl } from "@/core/settings";

// A production build may name an outside style sheet for the typeface; Inter
// also ships inside the program, so a failed load changes nothing.
if (WebFontUrl) {
  const link = document.createElement("link");
  link.rel = "stylesheet";
  link.href = WebFontUrl;
  document.head.append(link);
}

const container = document.getElementById("root");
if (!container) throw new Error('The start page has no element with id "root"');

console.info("Tamiro client started");
const queryClient = prefetchFirstReads();

/**
 * The first render waits for the first screen's code and the launch's links,
 * so it shows that screen at once: over the start page the build wrote, which
 * stays on screen meanwhile. (No top-level await: it would split the initial
 * script into pieces.)
 */
async function render(root: HTMLElement) {
  const [, launchLinks] = await Promise.all([preloadFirstScreen(window.location.pathname), readLaunchLinks()]);
  primeLaunchLinks(launchLinks);
  const app = (
    <StrictMode>
      <AppRoot queryClient={queryClient} />
    </StrictMode>
  );
  // The sign-in form is taken over as it stands (what is typed stays); a launch
  // that follows a link first renders nothing, so it starts afresh.
  if (root.dataset.startPage === "sign-in" && !followsLaunchLink(launchLinks)) {
    hydrateRoot(root, app, {
      onRecoverableError: (error) => console.error("The start page and the first render differ", error),
    });
  } else {
    // The first commit replaces whatever the start page put there.
    createRoot(root).render(app);
  }
}

void render(container);
