import { fileURLToPath } from "node:url";
import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";
import { buildSettingDefaults } from "./client/core/build-setting-defaults.ts";

const clientRoot = fileURLToPath(new URL("./client", import.meta.url));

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
    include: ["client/**/*.test.{ts,tsx}"],
    environment: "jsdom",
    setupFiles: ["./tests/unit-setup.ts"],
    restoreMocks: true,
  },
});
