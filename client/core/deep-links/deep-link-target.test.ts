import { describe, expect, it } from "vitest";
import { deepLinkTarget } from "./deep-link-target";

describe("deepLinkTarget", () => {
  it.each([
    ["tamiro://projects/7", "/projects/7"],
    ["tamiro://login-callback?token=a.b-c", "/login-callback?token=a.b-c"],
    ["tamiro://register/invite/XYZ?email=YUBiLmNv", "/register/invite/XYZ?email=YUBiLmNv"],
    ["tamiro://change-password/code123", "/change-password/code123"],
    ["tamiro://", "/"],
    ["prefix tamiro://projects/1tamiro://projects/2", "/projects/1"],
    ["tamiro://../../etc", "/etc"],
    ["tamiro://projects/5#top", "/projects/5#top"],
  ])("%s leads to %s", (link, target) => {
    expect(deepLinkTarget(link)).toBe(target);
  });

  it.each(["", "https://example.com/projects/7", "TAMIRO://projects/7", "tamiro:/projects"])(
    "%s leads nowhere",
    (link) => {
      expect(deepLinkTarget(link)).toBeNull();
    },
  );

  // Any program can send these: none may throw or lead outside the client's own addresses.
  it.each([
    ["bad URL syntax", "tamiro://http://["],
    ["another scheme", "tamiro://javascript:alert(1)"],
    ["another host", "tamiro://https://evil.example/projects/7"],
    ["a host through a double slash", "tamiro:////evil.example/projects"],
    ["a bad port", "tamiro://http://in-app:99999/x"],
    ["a NUL", "tamiro://projects/7\u0000"],
    ["a line break", "tamiro://projects/7\nx"],
    ["an escape character", "tamiro://projects\u001b[2J"],
    ["a megabyte", `tamiro://projects/${"7".repeat(1024 * 1024)}`],
  ])("ignores a link with %s", (_, link) => {
    expect(() => deepLinkTarget(link)).not.toThrow();
    expect(deepLinkTarget(link)).toBeNull();
  });

  it.each([
    ["tamiro://tamiro://tamiro://projects/7", "/"],
    ["tamiro://projects/javascript:alert(1)", "/projects/javascript:alert(1)"],
    ["tamiro://projects/%00%2e%2e", "/projects/%00%2e%2e"],
  ])("keeps the odd but in-app %s within the client", (link, target) => {
    expect(deepLinkTarget(link)).toBe(target);
  });
});
