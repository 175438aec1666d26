import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startXvfb, type VirtualDisplay } from "./support/xvfb";
import { waitFor } from "./support/processes";
import { readdirSync } from "node:fs";
import { join } from "node:path";
import { automationHostBinary, freshUserEnvironment, hostWebDir } from "./support/paths";
import { startHostSession, type HostSession } from "./support/webdriver";
import { startReferenceService, type ReferenceService } from "./support/service";
import { ownerOfNewOrganization, type SignedIn } from "./support/organization";
import { bodyText, clickText, goSignedIn, waitForElement, waitForRequestRow, waitForText } from "./support/screen";

// Filing a budget request from a project's screen and deciding it, in the real
// window against the reference service: the rich-text description as WebKit
// edits it, the amount as WebKit formats it, and the decision's effect.
let screen: VirtualDisplay;
let service: ReferenceService;
let owner: SignedIn;
beforeAll(async () => {
  screen = await startXvfb();
  service = await startReferenceService([]);
  owner = await ownerOfNewOrganization(
    service,
    { email: "ada@example.com", password: "Correct-horse-9!", firstName: "Ada", lastName: "Lovelace" },
    "Engines",
  );
});
afterAll(async () => {
  await service?.stop();
  await screen?.stop();
});


const buttonLabels = (session: HostSession) =>
  session.execute<string[]>(`return [...document.querySelectorAll("main button")].map((b) => b.textContent.trim());`);

describe("budget requests in the real window", () => {
  it("files a request with a formatted description from the project's screen and approves it", async () => {
    const project = await service.call<{ id: string }>(
      "POST",
      "/projects",
      { title: "Analytical engine", description: "The mill and the store.", icon: "engine", tags: [] },
      owner.headers,
    );
    const session = await startHostSession(automationHostBinary, {
      ...freshUserEnvironment(screen.display),
      // A desktop user's language (the C locale has no digit grouping).
      LANG: "en_US.UTF-8",
    });
    try {
      await goSignedIn(session, owner, `/projects/${project.id}`);
      await waitForText(session, "Showing 0-0 of 0 budget requests");

      await session.click("button[aria-label='Create budget request']");
      // The description editor arrives a moment after the dialog: it must not take
      // the keys of a title already being typed.
      await session.type("#budget-request-title", "Brass for the mill");
      await waitFor("the description editor", async () =>
        (await session.execute<boolean>(`return Boolean(document.querySelector(".rich-text-content"))`))
          ? true
          : undefined,
      );
      expect(await session.execute<string>(`return document.querySelector("#budget-request-title").value`)).toBe(
        "Brass for the mill",
      );
      await session.type(".rich-text-content", "Gears for the ");
      await session.click("[role=dialog] button[aria-label=Bold]");
      await session.type(".rich-text-content", "whole mill");
      await session.type("#budget-request-amount", "1234567.891");
      await session.click("[role=dialog] button[type=submit]");

      await waitForRequestRow(session, "Brass for the mill");
      const stored = await service.call<{ data: { id: string; description: string; amount: number }[] }>(
        "GET",
        `/budget-requests?pageIndex=1&pageSize=10&projectId=${project.id}`,
        undefined,
        owner.headers,
      );
      expect(stored.data).toHaveLength(1);
      expect(stored.data[0]!.amount).toBe(1234567.891);
      expect(stored.data[0]!.description).toBe('<p class="text-node">Gears for the <strong>whole mill</strong></p>');

      await session.click("section[aria-label='Budget requests'] tbody tr td:nth-child(3)");
      await waitForText(session, "Approve");
      expect(await session.execute<string>(`return document.querySelector("[data-testid=amount]").textContent`)).toBe(
        "1,234,567.891",
      );

      await clickText(session, "Approve");
      await waitForText(session, "Successfully approved");
      await waitFor("the approved request without actions", async () => {
        const labels = await buttonLabels(session);
        return (await bodyText(session)).includes("Approved") && !labels.includes("Approve") ? labels : undefined;
      });
      expect(await buttonLabels(session)).not.toContain("Reject");
      expect(await session.execute<boolean>(`return !document.querySelector("[aria-label='Budget request actions']")`)).toBe(
        true,
      );
      const decided = await service.call<{ status: string }>(
        "GET",
        `/budget-requests/${stored.data[0]!.id}`,
        undefined,
        owner.headers,
      );
      expect(decided.status).toBe("approved");
    } finally {
      await session.end();
    }
  });

  it("highlights a long code block of a description away from the page's thread", async () => {
    const { id: projectId } = await service.call<{ id: string }>(
      "POST",
      "/projects",
      { title: "Difference engine", description: "Tables by machine.", icon: "engine", tags: [] },
      owner.headers,
    );
    // Long enough to be highlighted in the background (about 30,000 characters).
    const lines = Array.from({ length: 160 }, (_, index) => [
      `interface Row${index} { id: number; name: string }`,
      `export async function loadRow${index}(client: Client): Promise<Row${index}> {`,
      `  const response = await client.get<Row${index}>(\`/rows/${index}\`);`,
      `  return response.body as Row${index};`,
      `}`,
    ]).flat();
    const escaped = lines.join("\n").replaceAll("&", "&amp;").replaceAll("<", "&lt;").replaceAll(">", "&gt;");
    const description = `<pre><code>${escaped}</code></pre>`;
    const { id } = await service.call<{ id: string }>(
      "POST",
      "/budget-requests",
      { title: "Printing unit", description, amount: 3, projectId },
      owner.headers,
    );
    const session = await startHostSession(automationHostBinary, freshUserEnvironment(screen.display));
    try {
      await goSignedIn(session, owner, `/budget-requests/${id}`);
      // The language is detected and the visible lines drawn with their tokens.
      await waitForElement(session, "pre[data-highlight-language='typescript'] .hljs-keyword", 15_000);
      // That work ran in a worker: the program's own worker loads from its scheme and answers.
      const worker = readdirSync(join(hostWebDir, "assets")).find((name) => name.startsWith("highlight.worker-"));
      const answer = await session.execute<{ language: string; classes: string[] }>(
        `const worker = new Worker("/assets/" + arguments[0], { type: "module" });
         const answer = new Promise((resolve, reject) => {
           worker.onmessage = (event) => resolve(event.data);
           worker.onerror = () => reject(new Error("the worker did not load"));
         });
         worker.postMessage({ id: 1, language: null, text: arguments[1] });
         try { return await answer; } finally { worker.terminate(); }`,
        worker,
        lines.slice(0, 50).join("\n"),
      );
      expect(answer.language).toBe("typescript");
      expect(answer.classes).toContain("hljs-keyword");
    } finally {
      await session.end();
    }
  });
});
