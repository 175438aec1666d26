import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { copyFileSync, existsSync, mkdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { spawnSync } from "node:child_process";
import { startXvfb, windowGeometry, x11, type VirtualDisplay } from "./support/xvfb";
import { collectOutput, startProcess, stopProcess, waitFor } from "./support/processes";
import { automationHostBinary, freshUserEnvironment, hostBinary } from "./support/paths";
import { startHostSession, type HostSession } from "./support/webdriver";
import { installRecordingHandler } from "./support/recording-handler";
import { describeInstanceFiles } from "./support/instance-files";
import { launchAgain } from "./support/launch";

let screen: VirtualDisplay;
beforeAll(async () => {
  screen = await startXvfb();
});
afterAll(async () => {
  await screen?.stop();
});

const invoke = (session: HostSession, command: string, args: Record<string, unknown> = {}) =>
  session.execute<unknown>(
    `try { return { ok: await window.__TAMIRO_HOST__.invoke(arguments[0], arguments[1]) }; }
     catch (error) { return { error: String(error) }; }`,
    command,
    args,
  );

// Signed out, the client settles on its sign-in screen (loaded on first use).
async function pageLoaded(session: HostSession) {
  await waitFor("the sign-in screen", async () =>
    (await session.url()).startsWith("tamiro-app://localhost/login") &&
    (await session.execute<string>("return document.body.innerText")).includes("Login")
      ? true
      : undefined,
  );
}

describe("the page's call channel", () => {
  it("offers a frozen call object that answers granted commands and refuses the rest", async () => {
    const session = await startHostSession(automationHostBinary, freshUserEnvironment(screen.display));
    try {
      await pageLoaded(session);
      expect(await session.execute("return Object.isFrozen(window.__TAMIRO_HOST__)")).toBe(true);
      expect(
        await session.execute("window.__TAMIRO_HOST__ = null; return typeof window.__TAMIRO_HOST__.invoke"),
      ).toBe("function");
      expect(await invoke(session, "plugin:deep-link|get_current")).toEqual({ ok: null });
      expect(await invoke(session, "plugin:app|name")).toEqual({ ok: "Tamiro" });
      // Frames get no call object of their own.
      expect(
        await session.execute(`
          const frame = document.createElement("iframe");
          frame.srcdoc = "<p>inner</p>";
          document.body.append(frame);
          await new Promise((resolve) => frame.addEventListener("load", resolve));
          return [typeof frame.contentWindow.__TAMIRO_HOST__, typeof frame.contentWindow.webkit?.messageHandlers?.tamiroHost];`),
      ).toEqual(["undefined", "undefined"]);
      expect(await invoke(session, "plugin:window|title")).toEqual({ ok: "Tamiro" });

      const refused = (await invoke(session, "plugin:shell|execute", { program: "sh", args: ["-c", "id"] })) as {
        error: string;
      };
      expect(refused.error).toContain("plugin:shell|execute");
      const register = (await invoke(session, "plugin:deep-link|register", { protocol: "evil" })) as { error: string };
      expect(register.error).toContain("plugin:deep-link|register");
      expect(await invoke(session, "plugin:tray|new")).toEqual({ error: expect.stringContaining("not available") });
      expect(await invoke(session, "plugin:event|listen", { event: "x", handler: "not a number" })).toEqual({
        error: expect.stringContaining("invalid arguments"),
      });
    } finally {
      await session.end();
    }
  });

  it("opens only allowed outside addresses, and _blank web links, with the default handler", async () => {
    const env = freshUserEnvironment(screen.display);
    const handler = installRecordingHandler(env);
    const session = await startHostSession(automationHostBinary, env);
    try {
      await pageLoaded(session);
      const pageBefore = await session.url();
      expect(await invoke(session, "plugin:shell|open", { path: "https://example.com/docs" })).toEqual({ ok: null });
      expect(await invoke(session, "plugin:shell|open", { path: "mailto:someone" })).toEqual({ ok: null });
      for (const path of ["file:///etc/passwd", "javascript:alert(1)", "https://"]) {
        expect(await invoke(session, "plugin:shell|open", { path })).toEqual({ error: expect.any(String) });
      }
      await session.execute(`
        const link = document.createElement("a");
        link.href = "https://example.com/blank";
        link.target = "_blank";
        link.innerHTML = "<span id='inside'>open</span>";
        document.body.append(link);
        document.getElementById("inside").click();`);
      // A page's request for a new window takes the same road.
      await session.execute(`
        for (const [id, address] of [["new-window", "https://example.com/new"], ["new-file-window", "file:///etc/passwd"]]) {
          const button = document.createElement("button");
          button.id = id;
          button.textContent = id;
          button.onclick = () => window.open(address, "_blank", "noopener,noreferrer");
          document.body.append(button);
        }`);
      await session.click("#new-window");
      await session.click("#new-file-window");
      await waitFor("four openings", async () => (handler.opened().length >= 4 ? true : undefined));
      await new Promise((r) => setTimeout(r, 500));
      expect(handler.opened().sort()).toEqual([
        "https://example.com/blank",
        "https://example.com/docs",
        "https://example.com/new",
        "mailto:someone",
      ]);
      expect(await session.url()).toBe(pageBefore);
    } finally {
      await session.end();
    }
  });
});

describe("deep links and one instance per user", () => {
  it("hands a later launch's link to the running window, which follows it every time", async () => {
    const env = freshUserEnvironment(screen.display);
    const session = await startHostSession(automationHostBinary, env);
    try {
      await pageLoaded(session);
      const historyLength = () => session.execute<number>("return history.length");
      const before = await historyLength();

      const second = await launchAgain(env, ["tamiro://projects/7"]);
      expect(second.status).toBe(0);
      // Signed out, the sign-in guard takes over on the way.
      const signInFirst = "tamiro-app://localhost/login?to=%2Fprojects%2F7";
      await waitFor("the page to follow the link", async () => ((await session.url()) === signInFirst ? true : undefined));
      expect(await invoke(session, "plugin:deep-link|get_current")).toEqual({ ok: ["tamiro://projects/7"] });
      const afterFirst = await historyLength();
      expect(afterFirst).toBeGreaterThan(before);

      // The same link again navigates again: as many new entries as the first time.
      expect((await launchAgain(env, ["tamiro://projects/7"])).status).toBe(0);
      await waitFor("the second navigation", async () =>
        (await historyLength()) === afterFirst + (afterFirst - before) ? true : undefined,
      );

      // Not a deep link: recorded nowhere, the page stays.
      expect((await launchAgain(env, ["tamiro://projects/9", "--extra"])).status).toBe(0);
      expect((await launchAgain(env, [])).status).toBe(0);
      await waitFor("the diagnostic lines", async () =>
        session.output().split("a new app instance was opened with").length - 1 >= 4 ? true : undefined,
      );
      expect(session.output()).toContain(
        `a new app instance was opened with ["${automationHostBinary}", "tamiro://projects/7"] and the deep link event was already triggered`,
      );
      expect(await session.url()).toBe(signInFirst);
    } finally {
      await session.end();
    }
  });

  it("starts a first launch on the address of its deep link, query included, in a window that started the sign-in", async () => {
    const env = freshUserEnvironment(screen.display);
    // The window that opened the browser sign-in was closed; the mark stays.
    const opener = await startHostSession(automationHostBinary, env);
    try {
      await pageLoaded(opener);
      await opener.execute("localStorage.setItem('google-sign-in-started', String(Date.now()))");
    } finally {
      await opener.end();
    }

    const session = await startHostSession(automationHostBinary, env, ["tamiro://login-callback?token=abc.def-123"]);
    try {
      // The sign-in callback page takes the token from its query and stores it.
      const token = await waitFor("the token from the link", async () =>
        (await session.execute<string | null>("return localStorage.getItem('token')")) ?? undefined,
      );
      expect(token).toBe("abc.def-123");
      expect(await session.execute("return localStorage.getItem('google-sign-in-started')")).toBeNull();
    } finally {
      await session.end();
    }
  });

  it("stores nothing from a sign-in link that no window here started", async () => {
    const session = await startHostSession(automationHostBinary, freshUserEnvironment(screen.display), [
      "tamiro://login-callback?token=forged.by-a-page",
    ]);
    try {
      await waitFor("the refusal", async () =>
        (await session.execute<string>("return document.body.innerText")).includes("Sign-in link refused")
          ? true
          : undefined,
      );
      expect(await session.url()).toBe("tamiro-app://localhost/login");
      expect(await session.execute("return localStorage.getItem('token')")).toBeNull();
    } finally {
      await session.end();
    }
  });

  it("keeps the screen for hostile links handed to the running window", async () => {
    const env = freshUserEnvironment(screen.display);
    const session = await startHostSession(automationHostBinary, env);
    try {
      await pageLoaded(session);
      const screenBefore = await session.url();
      // The page writes every link it ignores to the diagnostic log.
      await session.execute(`
        window.__ignoredLinks = 0;
        const warn = console.warn;
        console.warn = (...args) => {
          if (String(args[0]).startsWith("Ignored a deep link")) window.__ignoredLinks += 1;
          warn(...args);
        };`);
      const handOvers = () => session.output().split("a new app instance was opened with").length - 1;
      // Whether the host takes the text for a tamiro: link and passes it on;
      // the page then ignores it.
      const hostile: [link: string, passedOn: boolean][] = [
        ["tamiro://http://[", true],
        [`tamiro://projects/${"7".repeat(60 * 1024)}`, true],
        // A control character: the host's own address parser refuses the text.
        ["tamiro://tamiro://tamiro://projects/7\u0007", false],
        ["tamiro://javascript:alert(1)", false],
      ];
      for (const [link, passedOn] of hostile) {
        const linksBefore = await invoke(session, "plugin:deep-link|get_current");
        const ignoredBefore = await session.execute<number>("return window.__ignoredLinks");
        const handedBefore = handOvers();
        expect((await launchAgain(env, [link])).status).toBe(0);
        await waitFor("the hand-over", async () => (handOvers() > handedBefore ? true : undefined));
        const linksAfter = await invoke(session, "plugin:deep-link|get_current");
        const taken = JSON.stringify(linksAfter) === JSON.stringify({ ok: [link] });
        expect({ link: link.slice(0, 40), taken }).toEqual({ link: link.slice(0, 40), taken: passedOn });
        if (!passedOn) expect(linksAfter).toEqual(linksBefore);
        if (passedOn) {
          await waitFor(`the page to ignore ${link.slice(0, 40)}`, async () =>
            (await session.execute<number>("return window.__ignoredLinks")) > ignoredBefore ? true : undefined,
          );
        }
        expect(await session.url()).toBe(screenBefore);
        expect(await session.execute<string>("return document.body.innerText")).toContain("Login");
      }
    } finally {
      await session.end();
    }
  });

  it("refuses a later launch too long to hand over, saying so, and the window stays", async () => {
    const env = freshUserEnvironment(screen.display);
    const session = await startHostSession(automationHostBinary, env);
    try {
      await pageLoaded(session);
      const refused = spawnSync(automationHostBinary, [`tamiro://projects/${"7".repeat(70 * 1024)}`], {
        env,
        timeout: 20_000,
        encoding: "utf8",
      });
      expect({ status: refused.status, signal: refused.signal }).toEqual({ status: 2, signal: null });
      expect(refused.stderr).toContain("the link is too long to hand to the running window");
      expect(refused.stderr.length).toBeLessThan(1000);

      // The running window took nothing and still takes the next launch.
      expect((await launchAgain(env, ["tamiro://projects/8"])).status).toBe(0);
      await waitFor("the next link", async () =>
        (await session.url()) === "tamiro-app://localhost/login?to=%2Fprojects%2F8" ? true : undefined,
      );
      expect(session.output()).not.toContain("7777777777");
    } finally {
      await session.end();
    }
  });

  it("keeps one window: a second launch exits at once, a crashed first instance is replaced", async () => {
    const env = freshUserEnvironment(screen.display);
    const first = startProcess(hostBinary, [], { env });
    try {
      await waitFor("the first window", () => windowGeometry(screen.display, "Tamiro"));
      const second = spawnSync(hostBinary, [], { env, timeout: 20_000 });
      expect(second.status).toBe(0);
      const windows = (await x11(screen.display, "xdotool", ["search", "--onlyvisible", "--name", "^Tamiro$"]))
        .trim()
        .split("\n");
      expect(windows).toHaveLength(1);
    } finally {
      await stopProcess(first, "SIGKILL");
    }

    const replacement = startProcess(hostBinary, [], { env });
    const output = collectOutput(replacement);
    try {
      await waitFor("the replacement window", () => windowGeometry(screen.display, "Tamiro")).catch((error: Error) => {
        const ended = replacement.exitCode ?? replacement.signalCode ?? "still running";
        throw new Error(
          `${error.message}\n${describeInstanceFiles(env)}\nreplacement (${ended}) wrote:\n${output.text()}`,
        );
      });
      expect(replacement.exitCode).toBeNull();
    } finally {
      await stopProcess(replacement);
    }
    expect(output.text()).not.toContain("error occurred");
  });

  it("registers the scheme for the executable's current path at every start", async () => {
    const env = freshUserEnvironment(screen.display);
    const entry = join(env.XDG_DATA_HOME!, "applications/app.tamiro.io.desktop");
    for (const place of ["first place", "moved"]) {
      const folder = join(env.HOME!, place);
      mkdirSync(folder, { recursive: true });
      const binary = join(folder, "tamiro");
      copyFileSync(hostBinary, binary);
      spawnSync("chmod", ["755", binary]);
      const host = startProcess(binary, [], { env });
      try {
        await waitFor("the desktop entry", async () =>
          existsSync(entry) && readFileSync(entry, "utf8").includes(`Exec="${binary}" %u`) ? true : undefined,
        );
      } finally {
        await stopProcess(host);
      }
    }
    const query = spawnSync("xdg-mime", ["query", "default", "x-scheme-handler/tamiro"], { env, encoding: "utf8" });
    expect(query.stdout.trim()).toBe("app.tamiro.io.desktop");
  });
});
