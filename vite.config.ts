import { existsSync, readdirSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { defineConfig } from "vite";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";
import { buildSettingDefaults } from "./client/core/build-setting-defaults.ts";
import { startPages } from "./scripts/vite/start-pages.ts";

const projectRoot = fileURLToPath(new URL(".", import.meta.url));
const clientRoot = fileURLToPath(new URL("./client", import.meta.url));

// Build settings are fixed when the client is built: every TAMIRO_* variable the
// environment leaves unset falls back to the local default, so `npm run build`
// alone yields a client that talks to the reference service on this machine.
for (const [name, value] of Object.entries(buildSettingDefaults)) {
  if (!process.env[name]) process.env[name] = value;
}

// The e2e mode adds the test harness pages (assets/harness/*.html); they never
// reach the program's asset table.
function harnessPages(): Record<string, string> {
  const dir = fileURLToPath(new URL("./assets/harness", import.meta.url));
  if (!existsSync(dir)) return {};
  return Object.fromEntries(
    readdirSync(dir)
      .filter((name) => name.endsWith(".html"))
      .map((name) => [`harness-${name.replace(/\.html$/, "")}`, `${dir}/${name}`]),
  );
}

export default defineConfig(({ mode }) => ({
  root: fileURLToPath(new URL("./assets", import.meta.url)),
  envDir: projectRoot,
  envPrefix: ["TAMIRO_"],
  publicDir: fileURLToPath(new URL("./assets/public", import.meta.url)),
  plugins: [react(), tailwindcss(), startPages(fileURLToPath(import.meta.url))],
  resolve: {
    alias: [
      { find: /^\/client\//, replacement: `${clientRoot}/` },
      { find: /^@\//, replacement: `${clientRoot}/` },
    ],
  },
  build: {
    outDir: fileURLToPath(new URL(mode === "e2e" ? "./build/web-e2e" : "./build/web", import.meta.url)),
    emptyOutDir: true,
    target: "es2022",
    chunkSizeWarningLimit: 2048,
    // Both engines the program runs in know module preloading.
    modulePreload: { polyfill: false },
    rollupOptions: {
      input: {
        index: fileURLToPath(new URL("./assets/index.html", import.meta.url)),
        ...(mode === "e2e" ? harnessPages() : {}),
      },
    },
  },
  // Module workers (the code highlighter's): both engines run them.
  worker: { format: "es" },
  server: { host: "127.0.0.1", port: 5173, strictPort: true },
  preview: { host: "127.0.0.1", port: 4173, strictPort: true },
}));
