import { defineConfig } from "vitest/config";

// The real host under Xvfb: window geometry through X11 tools, the page through
// WebKitWebDriver and the host's automation build.
export default defineConfig({
  test: {
    include: ["tests/host/**/*.host.ts"],
    environment: "node",
    testTimeout: 90_000,
    hookTimeout: 30_000,
    fileParallelism: false,
  },
});
