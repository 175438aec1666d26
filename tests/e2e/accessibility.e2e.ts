import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, BrowserContext, Page } from "playwright-core";
import { launchChromium } from "./support/browser";
import { invite, newAccount, registerAndSignIn, storeSignIn } from "./support/frame-session";
import { createProject, createRequests } from "./support/projects";
import { E2E_WEB_URL } from "./support/ports";
import { createOrganization, mailedLink, newAccount as plainAccount } from "./support/service-api";
import {
  COLOUR_RULES,
  applyTheme,
  audit,
  describeViolations,
  settled,
  type RuleExclusion,
  type Theme,
} from "./support/axe-audit";
import { oneTimeCode, timeLeftInStep } from "../support/one-time-code";

// Every screen and open dialog through axe-core at the window's usual size, in
// the light and the dark theme (the colour rules in both, the others in one).
// Each dialog also has to put the focus on its first field (or its primary
// control when it has none) as it opens.

const VIEWPORT = { width: 940, height: 600 };

// Rules that are wrong for single elements, each with its reason.
const EXCLUSIONS: RuleExclusion[] = [
  {
    rule: "label-content-name-mismatch",
    selector: '[role="menuitem"]:has(> kbd)',
    // An editor menu item shows its label and its shortcut's key symbols ("Heading 2" and
    // "Ctrl Alt 2"); its name is the label with the keys spelled out ("Heading 2, Control +
    // Alt + 2"). The name begins with the visible label; the rule takes the symbols for label text.
    reason: "the name begins with the visible label and spells the shown key symbols out",
  },
];

interface Screen {
  name: string;
  /** Brings the page to the screen (from wherever the previous screen left it). */
  open: (page: Page) => Promise<void>;
  /**
   * For a dialog: the focus must be on its first field, or on `field` when given, or,
   * without fields, on the button reading `primary`.
   */
  dialog?: { primary?: string; field?: string };
  /** Puts the page back for the next screen (closes a dialog or menu). */
  close?: (page: Page) => Promise<void>;
}

// A confirmation asks before something that cannot be undone: its safe answer
// holds the focus, so a second press of Enter or Space does not confirm.
const CONFIRMATION = { primary: "Cancel" };

let browser: Browser;
const contexts: BrowserContext[] = [];
const counts: { screen: string; light: number; dark: number }[] = [];
const failures: string[] = [];
const rulesRan = new Set<string>();

async function newPage(signIn: Record<string, string> = {}): Promise<Page> {
  const context = await browser.newContext({ viewport: VIEWPORT });
  contexts.push(context);
  await storeSignIn(context, { "app-theme": "light", ...signIn });
  return context.newPage();
}

const go = (page: Page, path: string) => page.goto(`${E2E_WEB_URL}${path}`);
/** Moves to `path` inside the running client, as its own links do, without loading the page again. */
const visit = (page: Page, path: string) =>
  page.evaluate((to) => {
    history.pushState(null, "", to);
    dispatchEvent(new PopStateEvent("popstate"));
  }, path);
const heading = (page: Page, name: string | RegExp) => page.getByRole("heading", { name, level: 1 }).first().waitFor();
const escape = (page: Page) => page.keyboard.press("Escape");

/** Where the focus is against the top-most open dialog, and which control it should be on. */
async function dialogFocus(page: Page, expected: NonNullable<Screen["dialog"]>) {
  return page.evaluate(({ primary: primaryText, field: fieldSelector }) => {
    const dialogs = [...document.querySelectorAll<HTMLElement>("[role=dialog], [role=alertdialog]")].filter(
      (element) => element.getClientRects().length > 0,
    );
    const dialog = dialogs.at(-1);
    const active = document.activeElement;
    const describe = (element: Element | null | undefined) =>
      element
        ? `${element.tagName.toLowerCase()}${element.id ? `#${element.id}` : ""}` +
          ` "${element.getAttribute("aria-label") ?? element.textContent?.trim().slice(0, 30) ?? ""}"`
        : "nothing";
    if (!dialog) return { ok: false, detail: "no dialog is open" };
    const field = dialog.querySelector(
      fieldSelector ??
        'input:not([type=hidden]):not(:disabled), textarea:not(:disabled), select:not(:disabled), [contenteditable="true"]',
    );
    const button = [...dialog.querySelectorAll("button")].find((b) => b.textContent?.trim() === primaryText);
    const wanted = field ?? button ?? null;
    const inside = Boolean(active && dialog.contains(active));
    return {
      ok: inside && wanted !== null && active === wanted,
      detail: `focus on ${describe(active)} (${inside ? "inside" : "outside"} the dialog), wanted ${describe(wanted)}`,
    };
  }, expected);
}

async function check(page: Page, screen: Screen): Promise<void> {
  await screen.open(page);
  await settled(page);
  if (screen.dialog) {
    const focus = await dialogFocus(page, screen.dialog);
    if (!focus.ok) failures.push(`${screen.name}: dialog focus: ${focus.detail}`);
  }
  const row = { screen: screen.name, light: 0, dark: 0 };
  // All rules in the theme the screen came up in, then the colour rules in the other one,
  // which the next screen then starts in.
  const shown: Theme = await page.evaluate(() =>
    document.documentElement.classList.contains("dark") ? "dark" : "light",
  );
  for (const theme of shown === "light" ? (["light", "dark"] as const) : (["dark", "light"] as const)) {
    if (theme !== shown) await applyTheme(page, theme);
    const { violations, rules } = await audit(page, EXCLUSIONS, theme === shown ? undefined : COLOUR_RULES);
    for (const rule of rules) rulesRan.add(rule);
    row[theme] = violations.reduce((sum, violation) => sum + violation.targets.length, 0);
    if (violations.length > 0) failures.push(`${screen.name} (${theme}):\n${describeViolations(violations)}`);
  }
  counts.push(row);
  await screen.close?.(page);
}

async function checkAll(page: Page, screens: Screen[]): Promise<void> {
  for (const screen of screens) await check(page, screen);
}

/** Fails with what the screens checked since `before` found. */
function expectClean(before: number): void {
  expect(failures.slice(before).join("\n\n")).toBe("");
}

// Each test walks a dozen screens or more, twice over: more time than one behaviour's test.
describe("accessibility in Chromium", { timeout: 150_000 }, () => {
  let owner: { token: string; tenantId: string; emptyTenantId: string };
  let lonelyToken: string;
  let projectId: string;
  let requestId: string;
  let invitationPath: string;

  beforeAll(async () => {
    browser = await launchChromium();
    const ownerToken = await registerAndSignIn(newAccount("Ada", "Audit"));
    const tenantId = await createOrganization(ownerToken, "Audit Org");
    const emptyTenantId = await createOrganization(ownerToken, "Empty Org");
    owner = { token: ownerToken, tenantId, emptyTenantId };
    const member = newAccount("Mia", "Member");
    await registerAndSignIn(member, await invite(ownerToken, tenantId, member.email));
    const guest = plainAccount("guest");
    await invite(ownerToken, tenantId, guest.email);
    invitationPath = `/${(await mailedLink(guest.email)).match(/register\/invite\/.*/)![0]}`;
    projectId = (await createProject(ownerToken, tenantId, { title: "Workshop", tags: ["tools"] })).id;
    await createProject(ownerToken, tenantId, { title: "Garden" });
    requestId = (await createRequests(ownerToken, tenantId, projectId, 2, "Lathe"))[0]!;
    lonelyToken = await registerAndSignIn(newAccount("Lonny", "Alone"));
  });

  afterAll(async () => {
    console.log(
      ["screen".padEnd(44) + "light  dark", ...counts.map((c) => c.screen.padEnd(44) + `${c.light}`.padEnd(7) + c.dark)]
        .map((line) => `  ${line}`)
        .join("\n"),
    );
    for (const context of contexts) await context.close();
    await browser?.close();
  });

  it("signed out: sign-in, registration, invitation, password pages", async () => {
    const page = await newPage();
    const before = failures.length;
    await checkAll(page, [
      {
        name: "sign-in",
        open: async (p) => {
          await go(p, "/login");
          await heading(p, "Login");
          await p.getByText("Verified locally").waitFor();
        },
      },
      {
        name: "registration",
        open: async (p) => {
          await visit(p, "/register");
          await heading(p, /account/);
        },
      },
      {
        name: "registration by invitation",
        open: async (p) => {
          await visit(p, invitationPath);
          await heading(p, "Create new account");
        },
      },
      {
        name: "forgotten password",
        open: async (p) => {
          await visit(p, "/forgotten-password");
          await p.getByRole("heading", { level: 1 }).first().waitFor();
        },
      },
      {
        name: "password reset",
        open: async (p) => {
          await visit(p, "/change-password/some-code");
          await p.getByRole("heading", { level: 1 }).first().waitFor();
        },
      },
    ]);
    expect([...rulesRan]).toEqual(expect.arrayContaining(["label-content-name-mismatch", "color-contrast", "label"]));
    expectClean(before);
  });

  it("onboarding, the project screens, their dialogs and the editor's menus", async () => {
    const before = failures.length;
    const lonely = await newPage({ token: lonelyToken });
    await checkAll(lonely, [
      {
        name: "onboarding",
        open: async (p) => {
          await go(p, "/onboarding");
          await heading(p, "Onboarding");
        },
      },
    ]);

    const page = await newPage({ token: owner.token, tenantId: owner.emptyTenantId });
    const toolbar = () => page.getByRole("toolbar", { name: "Formatting" });
    const toolbarMenu = (name: string, open: "menu" | "dialog"): Screen => ({
      name: `budget-request dialog: ${name}`,
      open: async (p) => {
        await toolbar().getByRole("button", { name, exact: true }).click();
        await p.getByRole(open).last().waitFor();
      },
      close: escape,
    });
    await checkAll(page, [
      {
        name: "project list (empty)",
        open: async (p) => {
          await go(p, "/projects");
          await p.getByText("Create project").first().waitFor();
        },
      },
      {
        name: "project list",
        open: async (p) => {
          await p.evaluate((id) => localStorage.setItem("tenantId", id), owner.tenantId);
          await go(p, "/projects");
          await p.getByTestId("project-card").nth(1).waitFor();
        },
      },
      {
        name: "sidebar drawer",
        open: async (p) => {
          await p.getByRole("button", { name: "Toggle sidebar" }).first().click();
          await p.getByTestId("current-organization").waitFor();
        },
        close: escape,
      },
      {
        name: "project dialog",
        dialog: {},
        open: async (p) => {
          await p.getByRole("button", { name: "Create project" }).click();
          await p.getByRole("dialog").waitFor();
        },
        close: escape,
      },
      {
        name: "project screen",
        open: async (p) => {
          await visit(p, `/projects/${projectId}`);
          await heading(p, "Workshop");
          await p.getByRole("cell", { name: "Lathe 1" }).waitFor();
        },
      },
      {
        name: "project delete confirmation",
        dialog: CONFIRMATION,
        open: async (p) => {
          await p.getByRole("button", { name: "Project actions" }).click();
          await p.getByRole("menuitem", { name: "Delete" }).click();
          await p.getByRole("alertdialog").waitFor();
        },
        close: escape,
      },
      {
        name: "budget-request screen",
        open: async (p) => {
          await visit(p, `/budget-requests/${requestId}`);
          await heading(p, "Lathe 1");
          await p.locator(".rich-text-content").first().waitFor();
        },
      },
      {
        name: "budget-request dialog",
        // The description is where a request is written: its editor takes the focus, not the title.
        dialog: { field: ".rich-text-content" },
        open: async (p) => {
          await p.getByRole("button", { name: "Budget request actions" }).click();
          await p.getByRole("menuitem", { name: "Edit" }).click();
          await toolbar().waitFor();
        },
      },
      toolbarMenu("Text styles", "menu"),
      toolbarMenu("More formatting", "menu"),
      toolbarMenu("Text color", "dialog"),
      toolbarMenu("Lists", "menu"),
      toolbarMenu("Insert link", "dialog"),
      toolbarMenu("Insert elements", "menu"),
    ]);
    expectClean(before);
  });

  it("settings: account with the two-factor wizard, organization with its dialogs, not found and error panels", async () => {
    const before = failures.length;
    const page = await newPage({ token: owner.token, tenantId: owner.tenantId });
    const section = (name: string) => page.getByRole("button", { name, exact: true }).click();
    let key = "";
    await checkAll(page, [
      {
        name: "account settings: profile",
        open: async (p) => {
          await go(p, "/account/settings");
          await heading(p, "Account");
        },
      },
      {
        name: "account settings: appearance",
        open: async () => {
          await section("Appearance");
          await page.getByRole("radio", { name: "Dark" }).waitFor();
        },
      },
      {
        name: "account settings: security",
        open: async () => {
          await section("Security");
          await page.getByRole("button", { name: "Enable" }).waitFor();
        },
      },
      {
        name: "two-factor wizard, step 1",
        dialog: { primary: "Continue" },
        open: async (p) => {
          await p.getByRole("button", { name: "Enable" }).click();
          key = await p.getByTestId("two-factor-key").innerText();
          await p.getByRole("dialog").getByRole("img").waitFor();
        },
      },
      {
        name: "two-factor wizard, step 2",
        dialog: {},
        open: async (p) => {
          await p.getByRole("button", { name: "Continue" }).click();
          await p.getByText("Enter the six-digit code from your authenticator app.").waitFor();
        },
      },
      {
        name: "two-factor wizard, step 3",
        dialog: {},
        open: async (p) => {
          // The set-up takes the previous step's code, which holds only until the current step ends.
          await timeLeftInStep(5_000);
          await p
            .getByRole("dialog")
            .locator("input")
            .pressSequentially(oneTimeCode(key, Date.now() - 30_000));
          await p.getByRole("button", { name: "Verify setup" }).click();
          await p.getByLabel("Recovery sentence").waitFor();
        },
      },
      {
        name: "two-factor disable dialog",
        dialog: {},
        open: async (p) => {
          await p.getByRole("button", { name: "Finish setup" }).click();
          await p.getByRole("button", { name: "Disable" }).click();
          await p.getByRole("dialog").waitFor();
        },
        close: escape,
      },
      {
        name: "organization settings: general",
        open: async (p) => {
          await visit(p, "/organization/settings");
          await p.waitForFunction(
            () => (document.querySelector("#organization-name") as HTMLInputElement)?.value !== "",
          );
        },
      },
      {
        name: "organization delete confirmation",
        dialog: CONFIRMATION,
        open: async (p) => {
          await p.getByRole("button", { name: "Delete", exact: true }).click();
          await p.getByRole("alertdialog").waitFor();
        },
        close: escape,
      },
      {
        name: "organization settings: members",
        open: async (p) => {
          await section("Members");
          await p.getByRole("list", { name: "members" }).getByText("Mia Member").waitFor();
        },
      },
      {
        name: "role picker",
        open: async (p) => {
          await p.getByRole("list", { name: "members" }).getByRole("combobox").click();
          await p.getByPlaceholder("Search role...").waitFor();
        },
        close: escape,
      },
      {
        name: "member removal confirmation",
        dialog: CONFIRMATION,
        open: async (p) => {
          await p.getByRole("button", { name: "Remove Mia Member" }).click();
          await p.getByRole("alertdialog").waitFor();
        },
        close: escape,
      },
      {
        name: "invite dialog",
        dialog: {},
        open: async (p) => {
          await p.getByRole("button", { name: "Invite", exact: true }).click();
          await p.getByRole("dialog").waitFor();
        },
        close: escape,
      },
      {
        name: "organization settings: invitations",
        open: async (p) => {
          await p.getByRole("tab", { name: "Pending Invites" }).click();
          await p.getByRole("list", { name: "invites" }).getByRole("listitem").first().waitFor();
        },
      },
      {
        name: "invitation revoke confirmation",
        dialog: CONFIRMATION,
        open: async (p) => {
          await p
            .getByRole("list", { name: "invites" })
            .getByRole("button", { name: /^Revoke / })
            .click();
          await p.getByRole("alertdialog").waitFor();
        },
        close: escape,
      },
      {
        name: "user menu",
        open: async (p) => {
          await p.getByRole("button", { name: "Toggle sidebar" }).first().click();
          await p.getByTestId("user-menu-trigger").click();
          await p.getByRole("menuitem", { name: "Log out" }).waitFor();
        },
        close: async (p) => {
          await escape(p);
          await escape(p);
        },
      },
      {
        name: "error panel",
        open: async (p) => {
          // A screen whose code cannot be loaded shows the error panel in its place.
          await p.route("**/assets/NotFoundPage-*.js", (route) => route.abort());
          await visit(p, "/no-such-page");
          await p.getByRole("alert").getByText("Something went wrong").waitFor();
          await p.getByRole("button", { name: "Reload" }).waitFor();
          await p.unroute("**/assets/NotFoundPage-*.js");
        },
      },
      {
        name: "not found",
        open: async (p) => {
          // Another address: the failed screen's boundary tries again on a change of address.
          await visit(p, "/no-page-here-either");
          await p.getByText("Sorry, the page you visited does not exist.").waitFor();
        },
      },
    ]);
    expectClean(before);
  });
});
