import { readdirSync, readFileSync } from "node:fs";
import { join, relative } from "node:path";
import { fileURLToPath } from "node:url";
import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";
import { buildSettingDefaults } from "./client/core/build-setting-defaults.ts";

const clientRoot = fileURLToPath(new URL("./client", import.meta.url));

const testFiles = readdirSync(clientRoot, { recursive: true, encoding: "utf8" })
  .filter((file) => /\.test\.tsx?$/.test(file))
  .map((file) => relative(process.cwd(), join(clientRoot, file)));
// A file that replaces modules needs a module graph of its own. Every other
// file shares its worker's jsdom and modules with the files run before it there,
// since a fresh jsdom costs seconds a file; the set-up file puts back what a test
// may leave behind (globals, storage, address).
const replacesModules = (file: string) => readFileSync(file, "utf8").includes("vi.mock(");

// Unit and component tests: beside the code they test, in jsdom.
export default defineConfig({
  plugins: [react()],
  resolve: {
    alias: [
      { find: /^\/client\//, replacement: `${clientRoot}/` },
      { find: /^@\//, replacement: `${clientRoot}/` },
    ],
  },
  define: Object.fromEntries(
    Object.entries(buildSettingDefaults).map(([name, value]) => [
      `import.meta.env.${name}`,
      JSON.stringify(process.env[name] || value),
    ]),
  ),
  test: {
    environment: "jsdom",
    setupFiles: ["./tests/unit-setup.ts"],
    restoreMocks: true,
    unstubGlobals: true,
    projects: [
      {
        extends: true,
        test: { name: "shared", include: testFiles.filter((file) => !replacesModules(file)), isolate: false },
      },
      { extends: true, test: { name: "isolated", include: testFiles.filter(replacesModules) } },
    ],
  },
});
