import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startXvfb, type VirtualDisplay } from "./support/xvfb";
import { waitFor } from "./support/processes";
import { automationHostBinary, freshUserEnvironment } from "./support/paths";
import { startHostSession } from "./support/webdriver";
import { startReferenceService, type ReferenceService } from "./support/service";

// The page runs at tamiro-app://localhost, an origin no production service
// lists. This service lists only another origin: the page reaches it anyway,
// and nothing else.
let screen: VirtualDisplay;
let service: ReferenceService;
beforeAll(async () => {
  screen = await startXvfb();
  service = await startReferenceService(["--allow-origin", "http://example.invalid"]);
});
afterAll(async () => {
  await service?.stop();
  await screen?.stop();
});

const account = { email: "ada@example.com", password: "Correct-horse-9!", firstName: "Ada", lastName: "Lovelace" };

async function registerThroughApi(): Promise<void> {
  const { token } = await service.call<{ token: string }>("POST", "/captcha/token");
  await service.call("POST", "/account/register", { ...account, acceptedTermsOfService: true, cfTurnstileToken: token });
}

describe("the page and a service that does not list its origin", () => {
  it("signs in from the window, while another origin stays blocked", async () => {
    await registerThroughApi();
    const session = await startHostSession(automationHostBinary, freshUserEnvironment(screen.display));
    const text = () => session.execute<string>("return document.body.innerText");
    try {
      // The captcha stand-in fetches its token from the service as well.
      await waitFor("the sign-in screen with its captcha", async () =>
        (await text()).includes("Verified locally") ? true : undefined,
      );
      await session.type("input[type=email]", account.email);
      await session.type("input[type=password]", account.password);
      await session.click("button[type=submit]");
      const token = await waitFor("the stored token", async () =>
        (await session.execute<string | null>("return localStorage.getItem('token')")) ?? undefined,
      );
      expect(token).not.toBe("");
      await waitFor("the signed-in screen", async () =>
        (await session.url()).startsWith("tamiro-app://localhost/login") ? undefined : true,
      );
      expect(service.output()).toMatch(/POST \/account\/login 200/);

      // The same service under another name is another origin: the request
      // reaches it, the engine keeps the answer from the page.
      const port = new URL(service.url).port;
      const reached = await session.execute<Record<string, string>>(
        `const outcome = async (address) => {
           try { return String((await fetch(address)).status); } catch (error) { return error.name; }
         };
         return { allowed: await outcome(arguments[0]), other: await outcome(arguments[1]) };`,
        `${service.url}/health`,
        `http://localhost:${port}/terms`,
      );
      expect(reached).toEqual({ allowed: "200", other: "TypeError" });
      expect(service.output()).toMatch(/GET \/terms 200/);
    } finally {
      await session.end();
    }
  });
});
