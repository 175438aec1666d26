import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, BrowserContext, Page, Request } from "playwright-core";
import { toast } from "./support/account-pages";
import { dialogHasFocus, launchChromium } from "./support/browser";
import { invite, newAccount, openSignedIn, registerAndSignIn } from "./support/frame-session";
import { createOrganization } from "./support/service-api";
import { createProject, createRequests } from "./support/projects";
import { E2E_SERVICE_URL, E2E_WEB_URL } from "./support/ports";

// The project list and the project screen in Chromium against the reference
// service: creating, editing and deleting projects, who sees which control, and
// the paged, searchable table of a project's budget requests kept in the address.

let browser: Browser;
const contexts: BrowserContext[] = [];

interface Session {
  token: string;
  tenantId: string;
}

async function open(path: string, who: Session, viewport = { width: 1280, height: 800 }) {
  const { context, page, sent } = await openSignedIn(browser, path, who, { viewport });
  contexts.push(context);
  return { page, sent };
}

const address = (page: Page) => page.evaluate(() => location.pathname + location.search);
const params = async (page: Page) => new URL(page.url()).searchParams;
const cardTitles = (page: Page) => page.getByTestId("project-card").getByRole("heading").allInnerTexts();
const rowTitles = (page: Page) =>
  page
    .getByRole("table")
    .locator("tbody tr")
    .evaluateAll((rows) => rows.map((row) => row.children[2]?.textContent));
const rowCount = (page: Page) => page.getByText(/^Showing /).innerText();
const strip = (page: Page) =>
  page
    .getByRole("navigation", { name: "pagination" })
    .locator("li")
    .evaluateAll((items) =>
      items
        .slice(1, -1)
        .map((item) => {
          const button = item.querySelector("button");
          if (!button) return "…";
          return button.getAttribute("aria-current") === "page" ? `[${button.textContent}]` : button.textContent;
        })
        .join(" "),
    );
const listReads = (sent: Request[], resource: string) =>
  sent.filter((r) => r.method() === "GET" && new URL(r.url()).pathname === `/${resource}`).map((r) => r.url());

describe("projects in Chromium", () => {
  let owner: Session;
  let member: Session;

  beforeAll(async () => {
    browser = await launchChromium();
    const ownerToken = await registerAndSignIn(newAccount("Olga", "Owner"));
    owner = { token: ownerToken, tenantId: await createOrganization(ownerToken, "Projects Org") };
    const memberAccount = newAccount("Mel", "Member");
    const code = await invite(ownerToken, owner.tenantId, memberAccount.email);
    member = { token: await registerAndSignIn(memberAccount, code), tenantId: owner.tenantId };
  });
  afterAll(async () => {
    for (const context of contexts) await context.close();
    await browser?.close();
  });

  it("an organization without projects shows the empty box, whose button opens the dialog", async () => {
    const token = await registerAndSignIn(newAccount("Eve", "Empty"));
    const { page } = await open("/projects", { token, tenantId: await createOrganization(token, "Empty Org") });
    await page.getByRole("heading", { name: "You don't have any projects" }).waitFor();
    await page.getByText("Please add a new project by pressing the button below.").waitFor();
    expect(await address(page)).toBe("/projects");
    await page.locator("main").getByRole("button", { name: "Create project", exact: true }).last().click();
    await page.getByRole("dialog").getByRole("heading", { name: "Create new project" }).waitFor();
  });

  it("the owner creates a project with tags, sees it first, then edits it with its tags shown and removable", async () => {
    await createProject(owner.token, owner.tenantId, { title: "Older project" });
    const { page, sent } = await open("/projects", owner);
    await page.getByTestId("project-card").first().waitFor();

    await page.locator("[data-slot=page-header]").getByRole("button", { name: "Create project" }).click();
    const dialog = page.getByRole("dialog");
    await dialog.getByLabel("* Title").fill("Greenhouse");
    await dialog.getByLabel("* Description").fill("Glass, frames and a door.");
    const tags = dialog.getByLabel("Tags", { exact: true });
    for (const tag of ["alpha", "beta", "gamma"]) {
      await tags.fill(tag);
      await tags.press("Enter");
    }
    expect(await dialog.getByRole("list", { name: "Entered tags" }).getByRole("listitem").allInnerTexts()).toEqual([
      "alpha",
      "beta",
      "gamma",
    ]);
    await dialog.getByRole("button", { name: "Create" }).click();
    expect(await toast(page, "Successfully created project")).toContain("Success");
    await page.waitForFunction(
      () => document.querySelector("[data-testid=project-card] h2")?.textContent === "Greenhouse",
    );
    const created = sent.find((r) => r.method() === "POST" && r.url() === `${E2E_SERVICE_URL}/projects`)!;
    const body = JSON.parse(created.postData()!) as Record<string, unknown>;
    expect(Object.keys(body)).toEqual(["title", "description", "icon", "tags"]);
    expect(body.tags).toEqual(["gamma", "beta", "alpha"]);
    expect(body.icon).toMatch(/^[A-Za-z0-9_-]{30}$/);

    await page.getByTestId("project-card").first().getByRole("link", { name: "View details" }).click();
    await page.getByRole("heading", { level: 1, name: "Greenhouse" }).waitFor();
    const projectPath = new URL(page.url()).pathname;
    await page.getByRole("button", { name: "Project actions" }).click();
    await page.getByRole("menuitem", { name: "Edit" }).click();
    const edit = page.getByRole("dialog");
    await edit.getByRole("heading", { name: "Edit existing project" }).waitFor();
    const shown = edit.getByRole("list", { name: "Entered tags" }).getByRole("listitem");
    expect(await shown.allInnerTexts()).toEqual(["alpha", "beta", "gamma"]);
    await edit.getByRole("button", { name: "Remove tag beta" }).click();
    const editTags = edit.getByLabel("Tags", { exact: true });
    for (const tag of ["alpha", "delta"]) {
      await editTags.fill(tag);
      await editTags.press("Enter");
    }
    expect(await shown.allInnerTexts()).toEqual(["alpha", "gamma", "delta"]);
    await edit.getByLabel("* Title").fill("Greenhouse, glazed");
    await edit.getByRole("button", { name: "Save changes" }).click();
    expect(await toast(page, "Successfully updated project")).toContain("Successful");
    await page.getByRole("heading", { level: 1, name: "Greenhouse, glazed" }).waitFor();
    const put = sent.find((r) => r.method() === "PUT")!;
    expect(JSON.parse(put.postData()!)).toMatchObject({
      title: "Greenhouse, glazed",
      tags: ["delta", "gamma", "alpha"],
    });
    expect(await page.getByRole("complementary").getByRole("listitem").allInnerTexts()).toEqual([
      "delta",
      "gamma",
      "alpha",
    ]);
    // The update leaves a new history entry of the same screen.
    await page.goBack();
    expect(new URL(page.url()).pathname).toBe(projectPath);
    await page.getByRole("heading", { level: 1, name: "Greenhouse, glazed" }).waitFor();
  });

  it("a member without project:create sees no create button and no project menu", async () => {
    const project = await createProject(owner.token, owner.tenantId, { title: "Seen by a member" });
    const { page, sent } = await open("/projects", member);
    await page.getByTestId("project-card").first().waitFor();
    await page.waitForLoadState("networkidle");
    expect(sent.some((r) => r.url().endsWith("/members/me"))).toBe(true);
    expect(await page.locator("[data-slot=page-header]").getByRole("button").count()).toBe(0);

    await page.goto(`${E2E_WEB_URL}/projects/${project.id}`);
    await page.getByRole("heading", { level: 1, name: "Seen by a member" }).waitFor();
    await page.waitForLoadState("networkidle");
    expect(await page.getByRole("button", { name: "Project actions" }).count()).toBe(0);
  });

  it("pages, resizes, searches and keeps the table of 25 requests in the address", async () => {
    const project = await createProject(owner.token, owner.tenantId, { title: "Twenty-five", tags: [] });
    await createRequests(owner.token, owner.tenantId, project.id, 25);
    const { page, sent } = await open(`/projects/${project.id}`, owner);
    await page.getByRole("cell", { name: "Request 25", exact: true }).waitFor();
    expect(await rowCount(page)).toBe("Showing 0-10 of 25 budget requests");
    expect(await strip(page)).toBe("[1] 2 3");
    expect(await params(page)).toEqual(new URLSearchParams({ current: "1", pageSize: "10" }));
    expect(await page.getByRole("complementary").getByText("Tags").count()).toBe(0);

    const next = page.getByRole("button", { name: "Go to next page" });
    await next.click();
    await next.click();
    await page.getByRole("cell", { name: "Request 1", exact: true }).waitFor();
    // the last page's "Next" is marked disabled for assistive technology and does nothing
    expect(await next.getAttribute("aria-disabled")).toBe("true");
    await next.click({ force: true });
    expect(await rowCount(page)).toBe("Showing 20-25 of 25 budget requests");
    expect(await strip(page)).toBe("1 2 [3]");

    await page.getByRole("combobox", { name: "Rows per page" }).click();
    await page.getByRole("option", { name: "20 / page" }).click();
    await page.waitForFunction(() => location.search.includes("pageSize=20"));
    expect(await params(page)).toEqual(new URLSearchParams({ current: "2", pageSize: "20" }));
    await page.getByRole("cell", { name: "Request 5", exact: true }).waitFor();
    expect(await rowTitles(page)).toEqual(["Request 5", "Request 4", "Request 3", "Request 2", "Request 1"]);
    expect(await rowCount(page)).toBe("Showing 20-25 of 25 budget requests");

    await page.reload();
    await page.getByRole("cell", { name: "Request 5", exact: true }).waitFor();
    expect(await rowCount(page)).toBe("Showing 20-25 of 25 budget requests");
    expect(await page.getByRole("combobox", { name: "Rows per page" }).innerText()).toBe("20 / page");

    await page.getByLabel("Search for budget requests").fill("request 2");
    await page.waitForFunction(() => new URLSearchParams(location.search).get("filters[0][value]") === "request 2");
    await page.getByRole("cell", { name: "Request 20", exact: true }).waitFor();
    expect((await rowTitles(page)).sort()).toEqual(
      ["Request 2", "Request 20", "Request 21", "Request 22", "Request 23", "Request 24", "Request 25"].sort(),
    );
    expect(await rowCount(page)).toBe("Showing 0-7 of 7 budget requests");
    await page.reload();
    await page.getByRole("cell", { name: "Request 20", exact: true }).waitFor();
    expect(await page.getByLabel("Search for budget requests").inputValue()).toBe("request 2");
    expect(await rowCount(page)).toBe("Showing 0-7 of 7 budget requests");

    // Every read of the table carried the project, and none went out before the project was known.
    const reads = listReads(sent, "budget-requests");
    expect(reads.length).toBeGreaterThan(3);
    for (const url of reads) expect(new URL(url).searchParams.get("ProjectId")).toBe(project.id);
  });

  it("brings an address page past the end back to the last page", async () => {
    const project = await createProject(owner.token, owner.tenantId, { title: "Twelve" });
    await createRequests(owner.token, owner.tenantId, project.id, 12);
    const { page } = await open(`/projects/${project.id}?current=40&pageSize=7`, owner);
    await page.getByRole("cell", { name: "Request 2", exact: true }).waitFor();
    expect(await rowCount(page)).toBe("Showing 10-12 of 12 budget requests");
    expect(await params(page)).toEqual(new URLSearchParams({ current: "2", pageSize: "10" }));
  });

  it("marks rows with the check boxes and opens a request from its row; back returns to the same page", async () => {
    const project = await createProject(owner.token, owner.tenantId, { title: "Rows" });
    const [firstId] = await createRequests(owner.token, owner.tenantId, project.id, 12);
    const { page } = await open(`/projects/${project.id}?current=2&pageSize=10`, owner);
    const row = page.getByRole("row").filter({ has: page.getByRole("cell", { name: "Request 1", exact: true }) });
    await row.waitFor();
    await row.getByRole("checkbox", { name: "Select row" }).click();
    expect(await row.getAttribute("data-state")).toBe("selected");
    expect(await page.getByRole("checkbox", { name: "Select all" }).getAttribute("data-state")).toBe("indeterminate");
    await row.getByText("Pending").click();
    expect(new URL(page.url()).pathname).toBe(`/projects/${project.id}`);

    await row.getByRole("cell", { name: "Request 1", exact: true }).click();
    await page.waitForURL(`${E2E_WEB_URL}/budget-requests/${firstId}`);
    await page.goBack();
    await page.getByRole("cell", { name: "Request 1", exact: true }).waitFor();
    expect(await address(page)).toBe(`/projects/${project.id}?current=2&pageSize=10`);
  });

  it("deletes a project after confirmation and ends on the list without it", async () => {
    const project = await createProject(owner.token, owner.tenantId, { title: "Doomed" });
    const { page } = await open(`/projects/${project.id}`, owner);
    await page.getByRole("heading", { level: 1, name: "Doomed" }).waitFor();
    const menu = page.getByRole("button", { name: "Project actions" });
    await menu.click();
    await page.getByRole("menuitem", { name: "Delete" }).click();
    const confirm = page.getByRole("alertdialog");
    await confirm.getByRole("heading", { name: "Are you absolutely sure?" }).waitFor();
    expect(await confirm.innerText()).toContain(
      "This action cannot be undone. This will permanently delete this project and all of its related data from our servers.",
    );
    await confirm.getByRole("button", { name: "Cancel" }).click();
    await confirm.waitFor({ state: "detached" });
    expect(new URL(page.url()).pathname).toBe(`/projects/${project.id}`);

    await menu.click();
    await page.getByRole("menuitem", { name: "Delete" }).click();
    await page.getByRole("alertdialog").getByRole("button", { name: "Confirm" }).click();
    expect(await toast(page, "Successfully deleted a project")).toContain("Success");
    // The screen leaves for "/", which leads on to the project list.
    await page.waitForURL((url) => url.pathname === "/projects");
    await page.getByTestId("project-card").first().waitFor();
    expect(await cardTitles(page)).not.toContain("Doomed");
  });

  it("hands the focus back to the project menu's button when a dialog its items opened closes with Escape", async () => {
    const project = await createProject(owner.token, owner.tenantId, { title: "Kept" });
    const { page } = await open(`/projects/${project.id}`, owner);
    await page.getByRole("heading", { level: 1, name: "Kept" }).waitFor();
    const menuButton = page.getByRole("button", { name: "Project actions" });
    const focusedName = () => page.evaluate(() => document.activeElement?.getAttribute("aria-label") ?? "");
    for (const [item, dialog] of [
      ["Edit", "dialog"],
      ["Delete", "alertdialog"],
    ] as const) {
      await menuButton.focus();
      await page.keyboard.press("Enter");
      await page.getByRole("menuitem", { name: item }).waitFor();
      while ((await page.evaluate(() => document.activeElement?.textContent)) !== item) {
        await page.keyboard.press("ArrowDown");
      }
      await page.keyboard.press("Enter");
      await page.getByRole(dialog).waitFor();
      await dialogHasFocus(page);
      await page.keyboard.press("Escape");
      await page.getByRole(dialog).waitFor({ state: "detached" });
      await expect.poll(focusedName).toBe("Project actions");
    }
  });

  it("reaches all eight projects of an organization, five a page, and searches them", async () => {
    const token = await registerAndSignIn(newAccount("Pia", "Pager"));
    const tenantId = await createOrganization(token, "Eight Org");
    for (let index = 1; index <= 8; index++) await createProject(token, tenantId, { title: `Plot ${index}` });
    const { page, sent } = await open("/projects", { token, tenantId });
    await page.getByTestId("project-card").first().waitFor();
    expect(listReads(sent, "projects")[0]).toBe(`${E2E_SERVICE_URL}/projects?pageIndex=1&pageSize=5`);
    expect(await cardTitles(page)).toEqual(["Plot 8", "Plot 7", "Plot 6", "Plot 5", "Plot 4"]);
    expect(await address(page)).toBe("/projects");

    await page.getByRole("button", { name: "Go to next page" }).click();
    await page.waitForFunction(() => document.querySelector("[data-testid=project-card] h2")?.textContent === "Plot 3");
    expect(await cardTitles(page)).toEqual(["Plot 3", "Plot 2", "Plot 1"]);

    await page.getByLabel("Search for projects").fill("plot 1");
    await page.waitForFunction(() => document.querySelectorAll("[data-testid=project-card]").length === 1);
    expect(await cardTitles(page)).toEqual(["Plot 1"]);
    await page.reload();
    await page.getByTestId("project-card").first().waitFor();
    expect(await cardTitles(page)).toEqual(["Plot 1"]);
    expect(await page.getByLabel("Search for projects").inputValue()).toBe("plot 1");

    await page.getByLabel("Search for projects").fill("no such plot");
    await page.getByText("No projects match your search.").waitFor();
    expect(await page.getByRole("heading", { name: "You don't have any projects" }).count()).toBe(0);
  });

  it.each([
    { width: 940, height: 600 },
    { width: 1280, height: 800 },
  ])("fits the project screen into a $width × $height window", async (viewport) => {
    const project = await createProject(owner.token, owner.tenantId, {
      title: "A title long enough to be cut with an ellipsis in the header of a narrow window, surely",
      description: "A description that goes on and on. ".repeat(20),
      tags: ["one", "two", "three"],
    });
    await createRequests(owner.token, owner.tenantId, project.id, 95, "Long request title that keeps going");
    const { page } = await open(`/projects/${project.id}?current=5`, owner, viewport);
    await page.getByRole("cell", { name: "Long request title that keeps going 55", exact: true }).waitFor();
    expect(await strip(page)).toBe("1 … 3 4 [5] 6 7 … 10");
    const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
    expect(overflow).toBeLessThanOrEqual(0);
    for (const control of [
      page.getByRole("button", { name: "Go to next page" }),
      page.getByRole("combobox", { name: "Rows per page" }),
      page.getByText(/^Showing /),
      page.getByRole("button", { name: "Read more" }),
    ]) {
      const box = (await control.boundingBox())!;
      expect(box.x + box.width).toBeLessThanOrEqual(viewport.width);
      expect(box.y + box.height).toBeLessThanOrEqual(viewport.height);
    }
    await page.getByRole("button", { name: "Read more" }).click();
    await page.getByRole("button", { name: "Read less" }).waitFor();
  });
});
