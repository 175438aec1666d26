import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, BrowserContext, Page } from "playwright-core";
import { toast } from "./support/account-pages";
import { launchChromium } from "./support/browser";
import { invite, newAccount, openSignedIn, registerAndSignIn } from "./support/frame-session";
import { bearer, createOrganization, serviceCall } from "./support/service-api";
import { createProject, createRequests } from "./support/projects";
import { E2E_SERVICE_URL } from "./support/ports";

// Budget requests in Chromium against the reference service, with the
// organization's owner (who may decide) and a plain member (who may not):
// filing with a formatted description and a pasted picture, editing, deciding,
// deleting, and who is offered which action.

let browser: Browser;
const contexts: BrowserContext[] = [];

interface Session {
  token: string;
  tenantId: string;
}

interface StoredRequest {
  id: string;
  title: string;
  description: string;
  amount: number;
  projectId: string;
  status: string;
}

async function open(path: string, who: Session) {
  const { context, page, sent } = await openSignedIn(browser, path, who, { locale: "en-US" });
  contexts.push(context);
  return { page, sent };
}

const stored = (who: Session, id: string) =>
  serviceCall<StoredRequest>("GET", `/budget-requests/${id}`, undefined, {
    ...bearer(who.token),
    "X-TENANT-ID": who.tenantId,
  });

/** Pastes a PNG picture of `size` bytes (padded after its end) into the open dialog's editor. */
async function pastePicture(page: Page, size?: number, { accepted = true } = {}) {
  await page.evaluate(async (wanted) => {
    const canvas = document.createElement("canvas");
    canvas.width = 240;
    canvas.height = 160;
    const context = canvas.getContext("2d")!;
    context.fillStyle = "#3a7";
    context.fillRect(0, 0, canvas.width, canvas.height);
    const picture = await new Promise<Blob>((resolve) => canvas.toBlob((blob) => resolve(blob!), "image/png"));
    const parts: BlobPart[] = [picture];
    if (wanted && wanted > picture.size) parts.push(new Uint8Array(wanted - picture.size));
    const data = new DataTransfer();
    data.items.add(new File(parts, "screenshot.png", { type: "image/png" }));
    const target = document.querySelector("[role=dialog] .rich-text-content")!;
    target.dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));
  }, size);
  if (accepted) {
    await page.locator("[role=dialog] .rich-text-content [data-image-status=loaded]").waitFor({ timeout: 20_000 });
  }
}

/** The dialog's editor has the focus, as it takes it when the dialog opens. */
const editorFocused = (page: Page) =>
  page.waitForFunction(() => document.activeElement?.matches("[role=dialog] .rich-text-content") === true);

const header = (page: Page) => page.locator("[data-slot=page-header]");
const headerButtons = (page: Page) =>
  header(page)
    .getByRole("button")
    .evaluateAll((buttons) => buttons.map((button) => button.getAttribute("aria-label") ?? button.textContent));
const badge = (page: Page) => page.locator("main [data-slot=status-badge]");

/** The screen once its request and its access checks are in. */
async function openRequest(id: string, who: Session, title: string) {
  const opened = await open(`/budget-requests/${id}`, who);
  await opened.page.getByRole("heading", { level: 1, name: title }).waitFor();
  await opened.page.waitForLoadState("networkidle");
  return opened;
}

describe("budget requests in Chromium", () => {
  let owner: Session;
  let member: Session;
  let projectId: string;

  beforeAll(async () => {
    browser = await launchChromium();
    const ownerToken = await registerAndSignIn(newAccount("Olga", "Owner"));
    owner = { token: ownerToken, tenantId: await createOrganization(ownerToken, "Requests Org") };
    const memberAccount = newAccount("Mel", "Member");
    const code = await invite(ownerToken, owner.tenantId, memberAccount.email);
    member = { token: await registerAndSignIn(memberAccount, code), tenantId: owner.tenantId };
    projectId = (await createProject(owner.token, owner.tenantId, { title: "Workshop" })).id;
  });
  afterAll(async () => {
    for (const context of contexts) await context.close();
    await browser?.close();
  });

  it("a member files a formatted request with a picture, sees it listed, edits it, and may not decide it", async () => {
    const { page, sent } = await open(`/projects/${projectId}`, member);
    await page.getByRole("heading", { level: 1, name: "Workshop" }).waitFor();
    await page.getByRole("button", { name: "Create budget request" }).click();
    const dialog = page.getByRole("dialog");
    await dialog.getByRole("heading", { name: "Create new budget request" }).waitFor();
    await editorFocused(page);
    await page.keyboard.type("New ");
    await page.keyboard.press("Control+b");
    await page.keyboard.type("lathe");
    await page.keyboard.press("Control+b");
    await page.keyboard.type(" for the workshop");
    await pastePicture(page);
    await dialog.getByLabel("* Title").fill("Lathe");
    await dialog.getByLabel("* Amount").fill("1234567.891");
    await dialog.getByRole("button", { name: "Create" }).click();
    expect(await toast(page, "Successfully created budget-request")).toContain("Success");
    await dialog.waitFor({ state: "detached" });

    const post = sent.find((r) => r.method() === "POST" && r.url() === `${E2E_SERVICE_URL}/budget-requests`)!;
    const body = JSON.parse(post.postData()!) as Record<string, unknown>;
    expect(Object.keys(body)).toEqual(["title", "description", "amount", "projectId"]);
    expect(body).toMatchObject({ title: "Lathe", amount: 1234567.891, projectId });
    expect(body.description).toMatch(
      /^<p class="text-node">New <strong>lathe<\/strong> for the workshop<\/p><img src="data:image\/png;base64,[^"]+" alt="" title="" width="240" height="160">/,
    );

    const row = page.getByRole("row").filter({ hasText: "Lathe" });
    await row.waitFor();
    expect(await row.getByRole("cell").allInnerTexts()).toEqual([
      "",
      expect.stringMatching(/^\d+$/),
      "Lathe",
      "Pending",
      "Mel Member",
    ]);
    await row.getByRole("cell", { name: "Lathe" }).click();
    await page.getByRole("heading", { level: 1, name: "Lathe" }).waitFor();
    const id = new URL(page.url()).pathname.split("/").at(-1)!;
    expect(await page.getByTestId("amount").innerText()).toBe("1,234,567.891");
    await page.getByText(`Request ID: ${id}`).waitFor();
    await page.getByText(`Project: ${projectId}`).waitFor();
    await page.getByText("Submitted by Mel Member").waitFor();
    expect(await page.getByText(/^Submitted on /).innerText()).toMatch(
      /^Submitted on \w{3}, \d{2} \w{3} \d{4} \d{2}:\d{2}:\d{2} GMT$/,
    );
    const shown = page.locator("main .rich-text-content");
    await shown.locator("strong", { hasText: "lathe" }).waitFor();
    await shown.locator("img[src^='data:image/png']").waitFor();
    expect(await shown.getAttribute("contenteditable")).toBe("false");
    expect(await badge(page).innerText()).toBe("Pending");
    await page.waitForLoadState("networkidle");
    expect(await headerButtons(page)).toEqual(["Back", "Budget request actions"]);

    // editing twice: the second time starts from what the first saved
    for (const [before, after] of [
      ["Lathe", "Lathe, used"],
      ["Lathe, used", "Lathe, used, delivered"],
    ] as const) {
      await page.getByRole("button", { name: "Budget request actions" }).click();
      await page.getByRole("menuitem", { name: "Edit" }).click();
      const edit = page.getByRole("dialog");
      await edit.getByRole("heading", { name: "Edit existing budget request" }).waitFor();
      const field = edit.getByLabel("* Title");
      expect(await field.inputValue()).toBe(before);
      expect(await edit.getByLabel("* Amount").inputValue()).toBe("1234567.891");
      await edit.locator(".rich-text-content [data-image-status=loaded]").waitFor();
      await field.fill(after);
      await edit.getByRole("button", { name: "Save changes" }).click();
      expect(await toast(page, "Successfully updated budget-request")).toContain("Successful");
      await page.getByRole("heading", { level: 1, name: after }).waitFor();
      await edit.waitFor({ state: "detached" });
    }
    const saved = await stored(member, id);
    expect(saved.description).toBe(body.description);
    expect(saved.title).toBe("Lathe, used, delivered");
  });

  it("the owner approves and rejects: the badge changes and no action is left for anyone", async () => {
    const [approveId, rejectId] = await createRequests(member.token, member.tenantId, projectId, 2, "Decide");
    const { page, sent } = await openRequest(approveId!, owner, "Decide 1");
    expect(await headerButtons(page)).toEqual(["Back", "Approve", "Reject", "Budget request actions"]);
    // a double click sends one decision
    await header(page).getByRole("button", { name: "Approve" }).dblclick();
    expect(await toast(page, "Successfully approved")).toBe("Successfully approved");
    await page.waitForFunction(
      () => document.querySelector("main [data-slot=status-badge]")?.textContent === "Approved",
    );
    expect(await headerButtons(page)).toEqual(["Back"]);
    expect(sent.filter((r) => r.url().endsWith("/approve")).map((r) => [r.method(), r.postData()])).toEqual([
      ["PUT", "{}"],
    ]);
    await page.waitForTimeout(300);
    expect(await page.locator('.tamiro-toast[data-state="open"]').allInnerTexts()).toEqual(["Successfully approved"]);

    const seenByMember = await openRequest(approveId!, member, "Decide 1");
    expect(await badge(seenByMember.page).innerText()).toBe("Approved");
    expect(await headerButtons(seenByMember.page)).toEqual(["Back"]);

    const rejecting = await openRequest(rejectId!, owner, "Decide 2");
    await header(rejecting.page).getByRole("button", { name: "Reject" }).click();
    await toast(rejecting.page, "Successfully rejected");
    await rejecting.page.waitForFunction(
      () => document.querySelector("main [data-slot=status-badge]")?.textContent === "Rejected",
    );
    expect(await headerButtons(rejecting.page)).toEqual(["Back"]);
    expect((await stored(owner, rejectId!)).status).toBe("rejected");

    // the project's table shows both decisions
    const table = await open(`/projects/${projectId}`, member);
    await table.page.getByRole("cell", { name: "Decide 2" }).waitFor();
    const statusOf = (title: string) =>
      table.page.getByRole("row").filter({ hasText: title }).locator("[data-slot=status-badge]").innerText();
    expect([await statusOf("Decide 1"), await statusOf("Decide 2")]).toEqual(["Approved", "Rejected"]);
  });

  it("a refused save keeps the typed description and its picture in the open dialog", async () => {
    const doomed = await createProject(owner.token, owner.tenantId, { title: "Doomed" });
    const { page } = await open(`/projects/${doomed.id}`, member);
    await page.getByRole("heading", { level: 1, name: "Doomed" }).waitFor();
    await page.getByRole("button", { name: "Create budget request" }).click();
    const dialog = page.getByRole("dialog");
    await editorFocused(page);
    await page.keyboard.type("Paint for the doomed shed");
    await pastePicture(page);
    await dialog.getByLabel("* Title").fill("Paint");
    await dialog.getByLabel("* Amount").fill("0.005");
    await serviceCall("DELETE", `/projects/${doomed.id}`, undefined, {
      ...bearer(owner.token),
      "X-TENANT-ID": owner.tenantId,
    });
    await dialog.getByRole("button", { name: "Create" }).click();
    expect(await toast(page, "There was an error creating budget-request (status code: 400)")).toContain(
      "projectId does not name a project",
    );
    expect(await dialog.locator(".rich-text-content").innerText()).toContain("Paint for the doomed shed");
    expect(await dialog.locator(".rich-text-content img").count()).toBe(1);
    expect(await dialog.getByLabel("* Title").inputValue()).toBe("Paint");
    expect(await dialog.getByRole("button", { name: "Create" }).isEnabled()).toBe(true);
  });

  it("shows a tiny amount with its three decimals", async () => {
    const id = (
      await serviceCall<{ id: string }>(
        "POST",
        "/budget-requests",
        { title: "Tiny", description: "<p>Twelve characters at least.</p>", amount: 0.005, projectId },
        { ...bearer(member.token), "X-TENANT-ID": member.tenantId },
      )
    ).id;
    const { page } = await openRequest(id, member, "Tiny");
    expect(await page.getByTestId("amount").innerText()).toBe("0.005");
  });

  it("a description with a picture at the 5 MiB limit saves and comes back unchanged", async () => {
    const invoices = await createProject(owner.token, owner.tenantId, { title: "Invoices" });
    const { page, sent } = await open(`/projects/${invoices.id}`, member);
    await page.getByRole("heading", { level: 1, name: "Invoices" }).waitFor();
    await page.getByRole("button", { name: "Create budget request" }).click();
    const dialog = page.getByRole("dialog");
    await editorFocused(page);
    await page.keyboard.type("A full-size screenshot of the invoice");
    // the editor's refusal shows among the frame's notifications
    await pastePicture(page, 5 * 1024 * 1024 + 1, { accepted: false });
    expect(await toast(page, "Image validation error")).toContain("size");
    await pastePicture(page, 5 * 1024 * 1024);
    await dialog.getByLabel("* Title").fill("Invoice");
    await dialog.getByLabel("* Amount").fill("12");
    await dialog.getByRole("button", { name: "Create" }).click();
    await toast(page, "Successfully created budget-request");
    const post = sent.find((r) => r.method() === "POST" && r.url().endsWith("/budget-requests"))!;
    const description = (JSON.parse(post.postData()!) as { description: string }).description;
    expect(description.length).toBeGreaterThan(5 * 1024 * 1024 * (4 / 3));
    const created = (await post.response())!;
    const id = ((await created.json()) as { id: string }).id;
    expect((await stored(member, id)).description).toBe(description);
  });

  it("delete asks first, and returns to the project without the request", async () => {
    const [id] = await createRequests(member.token, member.tenantId, projectId, 2, "Unwanted");
    const { page } = await openRequest(id!, member, "Unwanted 1");
    await page.getByRole("button", { name: "Budget request actions" }).click();
    await page.getByRole("menuitem", { name: "Delete" }).click();
    const confirm = page.getByRole("alertdialog");
    await confirm.getByRole("heading", { name: "Are you absolutely sure?" }).waitFor();
    await confirm
      .getByText(
        "This action cannot be undone. This will permanently delete this budget-request and all of its related data from our servers.",
      )
      .waitFor();
    await confirm.getByRole("button", { name: "Cancel" }).click();
    expect(new URL(page.url()).pathname).toBe(`/budget-requests/${id}`);

    await page.getByRole("button", { name: "Budget request actions" }).click();
    await page.getByRole("menuitem", { name: "Delete" }).click();
    await page.getByRole("alertdialog").getByRole("button", { name: "Confirm" }).click();
    expect(await toast(page, "Successfully deleted a budget-request")).toContain("Success");
    expect(new URL(page.url()).pathname).toBe(`/projects/${projectId}`);
    // nothing reads the deleted request again, which would replace the toast with a failure
    await page.waitForTimeout(500);
    expect(await page.locator('.tamiro-toast[data-state="open"]').allInnerTexts()).toEqual([
      "Successfully deleted a budget-request\nSuccess",
    ]);
    await page.getByRole("cell", { name: "Unwanted 2" }).waitFor();
    expect(await page.getByRole("cell", { name: "Unwanted 1" }).count()).toBe(0);
  });
});
