import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { AppRoot } from "./AppRoot";
import { preloadFirstScreen } from "./routes/first-screen";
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
preloadFirstScreen(window.location.pathname);

createRoot(container).render(
  <StrictMode>
    <AppRoot />
  </StrictMode>,
);
