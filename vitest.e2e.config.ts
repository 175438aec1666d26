import { defineConfig } from "vitest/config";

// End-to-end runs: Debian's Chromium through playwright-core against the e2e
// client build and the real reference service on loopback.
export default defineConfig({
  test: {
    include: ["tests/e2e/**/*.e2e.ts"],
    environment: "node",
    globalSetup: ["./tests/e2e/support/global-setup.ts"],
    testTimeout: 60_000,
    hookTimeout: 60_000,
    // A screen's first read on a slower machine takes longer than the default second.
    expect: { poll: { timeout: 10_000 } },
    // Three files at a time, each with its own browser and its own accounts:
    // on two cores a third file fills the time the others spend waiting on
    // timers and the service.
    maxWorkers: 3,
  },
});
