import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { newProject, ownerOfNewOrganization, type SignedIn } from "../host/support/organization";
import { clipboardContent, pixels } from "../host/support/pictures";
import { waitFor } from "../host/support/processes";
import {
  bodyText,
  clickText,
  goSignedIn,
  waitForElement,
  waitForRequestRow,
  waitForText,
} from "../host/support/screen";
import type { HostSession } from "../host/support/webdriver";
import { copyPictureElsewhere, gradientPicture, pasteWithKeyboard } from "./support/desktop";
import { inWindow, newUser, service } from "./support/journey";
import { memberOf, person } from "./support/people";

const ENTER = "\uE007";
const PICTURE = gradientPicture(400, 200);

interface StoredRequest {
  id: string;
  title: string;
  description: string;
  amount: number;
  status: string;
}

/** Picks an entry of a toolbar menu: its button, then the item whose name starts with `item`. */
async function fromToolbarMenu(session: HostSession, menu: string, item: string): Promise<void> {
  const entry = `[role=menuitem][aria-label^='${item},']`;
  await session.click(`[role=dialog] button[aria-label='${menu}']`);
  await waitForElement(session, entry);
  await session.click(entry);
}

const typeInEditor = (session: HostSession, text: string) => session.type(".rich-text-content", text);

/** Uses the action of the description's picture, from its buttons or, when the picture is narrow, its menu. */
async function pictureAction(session: HostSession, label: string): Promise<void> {
  // The actions show while the pointer is over the picture.
  await session.execute(
    `document.querySelector("main img[src^='data:image/png']").scrollIntoView({ block: "center" })`,
  );
  await session.hover("main img[src^='data:image/png']");
  await waitForElement(session, "[data-image-control]");
  const inMenu = await session.execute<boolean>(`return !document.querySelector("button[aria-label='${label}']")`);
  if (!inMenu) return session.click(`button[aria-label='${label}']`);
  await session.click("[data-image-control] button[aria-label='Open menu']");
  await clickText(session, label, "[role=menuitem]");
}

async function fileRequest(session: HostSession, user: NodeJS.ProcessEnv): Promise<void> {
  await waitForText(session, "Showing 0-0 of 0 budget requests");
  await session.click("button[aria-label='Create budget request']");
  await session.type("#budget-request-title", "Guidance computer memory");
  await waitForElement(session, ".rich-text-content");
  await fromToolbarMenu(session, "Text styles", "Heading 2");
  await typeInEditor(session, `Bill of materials${ENTER}`);
  await fromToolbarMenu(session, "Lists", "Bullet list");
  await typeInEditor(session, `Rope memory${ENTER}Core memory${ENTER}${ENTER}`);
  await fromToolbarMenu(session, "Insert elements", "Code block");
  // Three presses of Enter leave a code block.
  await typeInEditor(session, `TC BANK 42${ENTER}${ENTER}${ENTER}`);
  await session.click("[role=dialog] button[aria-label='Text color']");
  await waitForElement(session, "button[aria-label='Bold red']");
  await session.click("button[aria-label='Bold red']");
  await typeInEditor(session, `Needed before the launch${ENTER}`);

  copyPictureElsewhere(user, PICTURE);
  pasteWithKeyboard(user);
  await waitForElement(session, ".rich-text-content img");
  await session.type("#budget-request-amount", "2500");
  await session.click("[role=dialog] button[type=submit]");
  await waitForRequestRow(session, "Guidance computer memory");
}

async function storedRequests(who: SignedIn, projectId: string): Promise<StoredRequest[]> {
  const page = await service.call<{ data: StoredRequest[] }>(
    "GET",
    `/budget-requests?pageIndex=1&pageSize=10&projectId=${projectId}`,
    undefined,
    who.headers,
  );
  return page.data;
}

describe("the approval loop", () => {
  it("takes a member's formatted request with a pasted picture to the owner's approval and back", async () => {
    const owner = await ownerOfNewOrganization(
      service,
      person("Joan", "Clarke", "joan@approval.example"),
      "Bletchley Budget",
    );
    const member = await memberOf(service, owner, person("Alan", "Turing", "alan@approval.example"));
    const projectId = await newProject(service, owner, "Bombe");

    const memberHome = newUser();
    await inWindow("approval-member-files", memberHome, async (session) => {
      await goSignedIn(session, member, `/projects/${projectId}`);
      await fileRequest(session, memberHome);
    });
    const [filed] = await storedRequests(member, projectId);
    expect(filed).toMatchObject({ title: "Guidance computer memory", amount: 2500, status: "pending" });
    expect(filed!.description).toMatch(/<h2[^>]*>Bill of materials<\/h2>/);
    expect(filed!.description).toMatch(/<ul[^>]*>.*Rope memory.*Core memory.*<\/ul>/s);
    expect(filed!.description).toMatch(
      /<span[^>]*style="color: var\(--mt-accent-bold-red\)[^"]*"[^>]*>Needed before the launch/,
    );
    expect(filed!.description).toMatch(/<pre[^>]*><code[^>]*>TC BANK 42<\/code><\/pre>/);
    const storedPicture = /<img[^>]*src="data:image\/png;base64,([^"]+)"/.exec(filed!.description)?.[1];
    expect(storedPicture).toBeDefined();
    expect(pixels(Buffer.from(storedPicture!, "base64")).equals(pixels(PICTURE))).toBe(true);

    await inWindow("approval-owner-approves", newUser(), async (session) => {
      await goSignedIn(session, owner, `/budget-requests/${filed!.id}`);
      await waitForText(session, "Guidance computer memory");
      await clickText(session, "Approve");
      await waitForText(session, "Successfully approved");
    });
    expect((await storedRequests(owner, projectId))[0]!.status).toBe("approved");

    await inWindow("approval-member-sees", memberHome, async (session) => {
      await session.execute("location.assign(arguments[0])", `/budget-requests/${filed!.id}`);
      await waitForText(session, "Approved");
      await waitForElement(session, "main img[src^='data:image/png']");
      const shown = await session.execute<number[]>(
        `const picture = document.querySelector("main img[src^='data:image/png']");
         await picture.decode();
         return [picture.naturalWidth, picture.naturalHeight];`,
      );
      expect(shown).toEqual([400, 200]);
      const labels = await session.execute<string[]>(
        `return [...document.querySelectorAll("main button")].map((b) => b.textContent.trim())`,
      );
      expect(labels).not.toContain("Approve");
      expect(labels).not.toContain("Reject");
      expect(
        await session.execute<boolean>(`return !document.querySelector("[aria-label='Budget request actions']")`),
      ).toBe(true);
      expect(await bodyText(session)).toContain("Bill of materials");

      const downloads = join(memberHome.HOME!, "Downloads");
      await pictureAction(session, "Download image");
      await waitFor("the download", async () => (readdirSync(downloads).length === 1 ? true : undefined));
      await pictureAction(session, "Download image");
      await waitFor("the second download", async () => (readdirSync(downloads).length === 2 ? true : undefined));
      const saved = readdirSync(downloads).sort();
      expect(saved).toEqual(["image (1).png", "image.png"]);
      for (const name of saved) expect(pixels(readFileSync(join(downloads, name))).equals(pixels(PICTURE))).toBe(true);

      await pictureAction(session, "Copy image to clipboard");
      await waitFor("the picture on the clipboard", async () =>
        clipboardContent(memberHome, "TARGETS").toString().split("\n").includes("image/png") ? true : undefined,
      );
      expect(pixels(clipboardContent(memberHome, "image/png")).equals(pixels(PICTURE))).toBe(true);
    });
  });
});
