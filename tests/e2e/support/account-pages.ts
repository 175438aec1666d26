import { expect } from "vitest";
import type { Page } from "playwright-core";
import type { Account } from "./service-api";

// What a person does on the account screens, step by step.

/** The captcha stand-in has handed the form its token. */
export async function captchaSolved(page: Page): Promise<void> {
  await page.getByText("Verified locally").waitFor();
}

export async function toast(page: Page, title: string): Promise<string> {
  const item = page.locator('.tamiro-toast[data-state="open"]').filter({ hasText: title });
  await item.first().waitFor();
  return (await item.first().innerText()).trim();
}

export async function waitForPath(page: Page, path: string): Promise<void> {
  await page.waitForURL((url) => url.pathname === path, { timeout: 15_000 });
}

export async function signInOnPage(page: Page, account: Pick<Account, "email" | "password">): Promise<void> {
  await page.getByRole("heading", { name: "Login" }).waitFor();
  await page.getByLabel("Email").fill(account.email);
  await page.getByLabel("Password", { exact: true }).fill(account.password);
  await captchaSolved(page);
  await page.getByRole("button", { name: "Sign in" }).click();
}

export async function fillRegistration(page: Page, account: Account, options: { email: boolean }): Promise<void> {
  if (options.email) await page.getByLabel("* Email").fill(account.email);
  await page.getByLabel("* First name").fill(account.firstName);
  await page.getByLabel("* Last name").fill(account.lastName);
  await page.getByLabel("* Password").fill(account.password);
  await page.getByLabel("Accept terms and conditions").check();
  await captchaSolved(page);
}

export async function storedSignIn(page: Page): Promise<{ token: string | null; tenantId: string | null }> {
  return page.evaluate(() => ({ token: localStorage.getItem("token"), tenantId: localStorage.getItem("tenantId") }));
}

export function openToasts(page: Page) {
  return page.locator('.tamiro-toast[data-state="open"]');
}

export function expectSignedIn(stored: { token: string | null }): void {
  expect(stored.token).toMatch(/.{16,}/);
}
