// Test page (e2e builds only): the client core's providers on the window, so a
// browser test can drive them against the real service on loopback.
import { AccessControlProvider } from "./access-control-provider";
import { AuthProvider } from "./auth-provider";
import { DataProvider } from "./data-provider";
import { ServiceBaseUrl } from "./settings";
import { SignInStore } from "./sign-in-store";

const core = { AuthProvider, AccessControlProvider, DataProvider, SignInStore, ServiceBaseUrl };

declare global {
  interface Window {
    coreHarness: typeof core;
  }
}

window.coreHarness = core;
document.getElementById("ready")!.dataset.ready = "yes";
