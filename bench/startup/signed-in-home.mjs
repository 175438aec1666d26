// A home whose profile holds a sign-in or a theme, made the way a user makes
// one: the automation build of the same program (same identifier, so the same
// data folder) driven through WebKitWebDriver types the account into the
// sign-in screen and waits for the project list, or stores the theme and loads
// the page again to see it take it. Closing the window writes local storage
// out, where the host's next start reads the theme. Later starts copy this home.
import { spawn } from "node:child_process";
import { By, Capabilities, WebDriver } from "selenium-webdriver";
import { Executor, HttpClient } from "selenium-webdriver/http/index.js";
import { freePort, hosts, stop, userHome, waitFor } from "./processes.mjs";

/**
 * The automation build started in `home` through WebKitWebDriver. `pid` is
 * the driver's: the window's processes are below it.
 */
export async function driveHost(home) {
  const port = await freePort();
  const driverProcess = spawn("WebKitWebDriver", [`--port=${port}`], { env: home.env, stdio: "ignore" });
  const base = `http://127.0.0.1:${port}`;
  let driver;
  try {
    await waitFor("WebKitWebDriver", async () => (await fetch(`${base}/status`)).ok);
    const capabilities = new Capabilities().set("webkitgtk:browserOptions", { binary: hosts.automation, args: [] });
    driver = WebDriver.createSession(new Executor(new HttpClient(base)), capabilities);
    await driver.getSession();
  } catch (error) {
    await stop(driverProcess);
    throw error;
  }
  const bodyText = () => driver.executeScript("return document.body ? document.body.innerText : ''");
  return {
    driver,
    pid: driverProcess.pid,
    waitForText: (text) => waitFor(`"${text}" on the screen`, async () => (await bodyText()).includes(text)),
    waitFor,
    end: async () => {
      // Quitting closes the window the ordinary way, which writes local storage out.
      await driver.quit().catch(() => undefined);
      await stop(driverProcess);
    },
  };
}

const signInScreen = "Forgot your password?";
const showsProjects = "return document.querySelectorAll('[data-testid=project-card]').length > 0";

/**
 * Loads the page again with `theme` stored, and waits until it shows its
 * screen in that theme.
 */
async function storeTheme(session, theme, shown) {
  const { driver } = session;
  const before = await driver.executeScript("return performance.timeOrigin");
  await driver.executeScript("localStorage.setItem('app-theme', arguments[0]); location.reload()", theme);
  await waitFor(`the page again in the ${theme} theme`, async () =>
    driver.executeScript(
      "return performance.timeOrigin !== arguments[0] && document.documentElement.classList.contains(arguments[1])",
      before,
      theme,
    ),
  );
  await shown();
}

/**
 * A new home made by the automation build (remove it when done): with
 * `account` signed in if given, and `theme` stored if given.
 */
export async function preparedHome(display, { account, theme } = {}) {
  const home = userHome(display);
  let session;
  try {
    session = await driveHost(home);
    const { driver } = session;
    const shown = account
      ? () => waitFor("the project list", async () => driver.executeScript(showsProjects))
      : () => session.waitForText(signInScreen);
    await session.waitForText(signInScreen);
    if (account) {
      await driver.findElement(By.css("#email")).sendKeys(account.email);
      await driver.findElement(By.css("#password")).sendKeys(account.password);
      await session.waitForText("Verified locally");
      await driver.findElement(By.css("form button[type=submit]")).click();
      await shown();
      const stored = await driver.executeScript(
        "return [localStorage.getItem('token'), localStorage.getItem('tenantId')]",
      );
      if (!stored[0] || !stored[1]) throw new Error("the sign-in left no token or organization in the profile");
    }
    if (theme) await storeTheme(session, theme, shown);
  } catch (error) {
    await session?.end();
    home.remove();
    throw error;
  }
  await session.end();
  return home;
}

/** Signs `account` in once in a new home; answers that home (remove it when done). */
export const signedInHome = (display, account, options = {}) => preparedHome(display, { ...options, account });
