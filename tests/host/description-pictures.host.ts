import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startXvfb, type VirtualDisplay } from "./support/xvfb";
import { automationHostBinary, freshUserEnvironment } from "./support/paths";
import { startHostSession, type HostSession } from "./support/webdriver";
import { startReferenceService, type ReferenceService } from "./support/service";
import { newProject, ownerOfNewOrganization, type SignedIn } from "./support/organization";
import { goSignedIn, waitForElement } from "./support/screen";
import { startPictureServer, type PictureServer } from "../support/picture-server";
import { svgBombDataUrl } from "../support/svg-bomb";

// A stored description opened in the real window (WebKitGTK): in this window an outside
// picture's request carries no Origin and the service's CORS list lets it through, so only
// the client stands between a description and the reader's network; and WebKit draws SVG.
let screen: VirtualDisplay;
let service: ReferenceService;
let pictures: PictureServer;
let owner: SignedIn;
let projectId: string;
beforeAll(async () => {
  screen = await startXvfb();
  service = await startReferenceService([]);
  pictures = await startPictureServer();
  owner = await ownerOfNewOrganization(
    service,
    { email: "ada@example.com", password: "Correct-horse-9!", firstName: "Ada", lastName: "Lovelace" },
    "Engines",
  );
  projectId = await newProject(service, owner, "Analytical engine");
});
afterAll(async () => {
  await pictures?.stop();
  await service?.stop();
  await screen?.stop();
});

async function openRequest(description: string): Promise<HostSession> {
  const { id } = await service.call<{ id: string }>(
    "POST",
    "/budget-requests",
    { title: "Pictures", description, amount: 1, projectId },
    owner.headers,
  );
  const session = await startHostSession(automationHostBinary, freshUserEnvironment(screen.display));
  await goSignedIn(session, owner, `/budget-requests/${id}`);
  return session;
}

/** `work`, or a failure once `ms` have passed: a window busy drawing answers no script. */
async function within<T>(ms: number, what: string, work: Promise<T>): Promise<T> {
  let timer: NodeJS.Timeout | undefined;
  const late = new Promise<never>((_resolve, reject) => {
    timer = setTimeout(() => reject(new Error(`The window did not answer within ${ms} ms: ${what}`)), ms);
  });
  try {
    return await Promise.race([work, late]);
  } finally {
    clearTimeout(timer);
  }
}

describe("a stored description in the real window", () => {
  it("fetches an outside picture only once the reader presses Load picture", async () => {
    const before = pictures.requests.length;
    const session = await openRequest(
      `<p class="text-node">Our supplier's price list</p><img src="${pictures.origin}/pixel.png">`,
    );
    try {
      await waitForElement(session, "[data-image-status=remote]", 20_000);
      expect(await session.execute<string>(`return document.querySelector("[data-image-status=remote]").innerText`)).toContain(
        pictures.host,
      );
      await new Promise((resolve) => setTimeout(resolve, 1_000));
      expect(pictures.requests.length).toBe(before);

      await session.click("[data-image-status=remote] button");
      await waitForElement(session, "[data-image-status=loaded]", 20_000);
      expect(pictures.requests.length).toBe(before + 1);
      expect(pictures.requests.at(-1)!.cookie).toBeUndefined();
      expect(
        await session.execute<string>(`return document.querySelector("[data-image-status=loaded] img").src.slice(0, 22)`),
      ).toBe("data:image/png;base64,");
    } finally {
      await session.end();
    }
  });

  it("does not draw a stored SVG picture that expands ten-millionfold, and keeps answering", async () => {
    const session = await openRequest(
      `<p class="text-node">A harmless looking icon</p><img src="${svgBombDataUrl(7)}">`,
    );
    try {
      await within(30_000, "the picture's block", waitForElement(session, "[data-image-status=svg]", 25_000));
      for (let probe = 0; probe < 5; probe++) {
        await within(5_000, "a script", session.execute("return true"));
        await new Promise((resolve) => setTimeout(resolve, 200));
      }
      const shown = await within(
        5_000,
        "the page's text",
        session.execute<string>("return document.body.innerText"),
      );
      expect(shown).toContain("A harmless looking icon");
      expect(shown).toContain("SVG picture not shown");
    } finally {
      await session.end();
    }
  });
});
