import { defineConfig } from "vitest/config";

// Whole user journeys in the real window: the host's automation build driven
// through WebKitWebDriver under one Xvfb, against one reference service per run.
export default defineConfig({
  test: {
    include: ["tests/journeys/**/*.journey.ts"],
    environment: "node",
    globalSetup: ["./tests/journeys/support/global-setup.ts"],
    testTimeout: 120_000,
    hookTimeout: 60_000,
    fileParallelism: false,
  },
});
