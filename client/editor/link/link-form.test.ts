import { describe, expect, it } from "vitest";
import { linkFormSchema } from "./link-form";

const check = (url: string) => {
  const result = linkFormSchema.safeParse({ url, text: "", openInNewTab: false });
  return result.success ? "ok" : result.error.issues[0]?.message;
};

describe("link form", () => {
  it.each([
    ["https://example.com/a?b=c", "ok"],
    ["mailto:team@example.com", "ok"],
    ["  http://example.com  ", "ok"],
    ["", "URL is required"],
    ["example.com", "Enter a valid absolute URL, such as https://example.com"],
    ["/relative/path", "Enter a valid absolute URL, such as https://example.com"],
    ["JavaScript:alert(1)", "This kind of address cannot be linked"],
    ["sftp://files.example.com/a", "ok"],
    ["data:text/html,<script>alert(1)</script>", "This kind of address cannot be linked"],
  ])("%s → %s", (url, outcome) => {
    expect(check(url)).toBe(outcome);
  });
});
