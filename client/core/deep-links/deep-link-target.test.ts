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
});
