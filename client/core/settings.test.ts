import { describe, expect, it } from "vitest";
import { ServiceBaseUrl, CaptchaScriptUrl, AppIdentifier } from "./settings";

describe("build settings", () => {
  it("default to the local reference service without a trailing slash", () => {
    expect(ServiceBaseUrl).toMatch(/^https?:\/\/[^/]+$/);
    expect(CaptchaScriptUrl).not.toContain("?");
  });

  it("name the application with three lower-case labels, the first 'app'", () => {
    expect(AppIdentifier).toMatch(/^app\.tamiro\.[a-z]+$/);
  });
});
