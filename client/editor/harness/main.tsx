import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { harnessConfig } from "./harness-config";
import { EditorHarness } from "./EditorHarness";

const config = harnessConfig();
if (config.theme === "dark") document.documentElement.classList.add("dark");

const container = document.getElementById("root");
if (!container) throw new Error('The harness page has no element with id "root"');

createRoot(container).render(
  <StrictMode>
    <EditorHarness config={config} />
  </StrictMode>,
);
