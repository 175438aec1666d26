import "@testing-library/jest-dom/vitest";
import { afterEach } from "vitest";
import { cleanup } from "@testing-library/react";
import { serviceReachability } from "@/core/connection/reachability";

afterEach(() => {
  cleanup();
  // The service counts as answering again, with no check pending.
  serviceReachability.reset();
  localStorage.clear();
  sessionStorage.clear();
  window.history.replaceState(null, "", "/");
  document.documentElement.className = "";
});
