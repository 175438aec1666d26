import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { statSync } from "node:fs";
import { join } from "node:path";
import { startXvfb, windowGeometry, x11, type VirtualDisplay } from "./support/xvfb";
import { collectOutput, startProcess, stopProcess, waitFor } from "./support/processes";
import { automationHostBinary, freshUserEnvironment, hostBinary } from "./support/paths";
import { startHostSession } from "./support/webdriver";

let screen: VirtualDisplay;
beforeAll(async () => {
  screen = await startXvfb();
});
afterAll(async () => {
  await screen?.stop();
});

describe("the main window", () => {
  it("opens as Tamiro at 940 by 600 and cannot be made smaller than 940 by 500", async () => {
    const env = freshUserEnvironment(screen.display);
    const host = startProcess(hostBinary, [], { env });
    const output = collectOutput(host);
    try {
      // The X window exists for a moment before GTK gives it its size: read it
      // once it holds still.
      const opened = await waitFor("the window at a settled size", async () => {
        const first = await windowGeometry(screen.display, "Tamiro");
        await new Promise((r) => setTimeout(r, 300));
        const second = await windowGeometry(screen.display, "Tamiro");
        return first && second && first.width === second.width && first.height === second.height ? second : undefined;
      });
      expect(opened).toEqual({ width: 940, height: 600 });

      const id = (await x11(screen.display, "xdotool", ["search", "--name", "^Tamiro$"])).trim().split("\n").pop()!;
      // GTK answers a smaller size with its minimum; on a loaded machine that
      // takes a moment, so the size must settle at or above the minimum.
      await x11(screen.display, "xdotool", ["windowsize", id, "300", "200"]);
      await new Promise((r) => setTimeout(r, 1000));
      const shrunk = await waitFor("the minimum size", async () => {
        const now = await windowGeometry(screen.display, "Tamiro");
        return now && now.width >= 940 && now.height >= 500 ? now : undefined;
      });
      expect(shrunk).toEqual({ width: 940, height: 500 });

      await x11(screen.display, "xdotool", ["windowsize", id, "1200", "700"]);
      await waitFor("the larger size", async () => {
        const grown = await windowGeometry(screen.display, "Tamiro");
        return grown?.width === 1200 && grown.height === 700 ? grown : undefined;
      });

      // The web view's data lives in a folder of the user's own, readable by nobody else.
      const dataFolder = join(env.XDG_DATA_HOME!, "app.tamiro.io");
      expect(statSync(dataFolder).mode & 0o777).toBe(0o700);
    } finally {
      await stopProcess(host);
    }
    expect(output.text()).not.toMatch(/CRITICAL|refused to show/);
  });
});

describe("the page in the main window", () => {
  it("renders the client from the in-process origin and keeps local storage across restarts", async () => {
    const env = freshUserEnvironment(screen.display);
    const first = await startHostSession(automationHostBinary, env);
    try {
      // Signed out, the client shows its sign-in screen.
      await waitFor("the client", async () =>
        (await first.execute<string>("return document.body.innerText")).includes("Login") ? true : undefined,
      );
      expect(await first.url()).toMatch(/^tamiro-app:\/\/localhost\/login/);
      await first.execute("localStorage.setItem('token', 'kept-across-restarts')");
    } finally {
      await first.end();
    }

    const second = await startHostSession(automationHostBinary, env);
    try {
      const token = await waitFor("the stored token", async () =>
        (await second.execute<string | null>("return localStorage.getItem('token')")) ?? undefined,
      );
      expect(token).toBe("kept-across-restarts");
    } finally {
      await second.end();
    }
  });

  it("answers with the content type and origin headers and no content policy", async () => {
    const session = await startHostSession(automationHostBinary, freshUserEnvironment(screen.display));
    try {
      const answers = await session.execute<Record<string, unknown>[]>(`
        const paths = ["/", "/projects/5", "/Icon.svg", "/Icon.png", document.querySelector("script[type=module]").getAttribute("src")];
        return Promise.all(paths.map(async (path) => {
          const answer = await fetch(path);
          return {
            path,
            status: answer.status,
            type: answer.headers.get("content-type"),
            origin: answer.headers.get("access-control-allow-origin"),
            policy: answer.headers.get("content-security-policy"),
          };
        }));`);
      const byPath = Object.fromEntries(answers.map((a) => [a.path, a]));
      for (const answer of answers) {
        expect(answer).toMatchObject({ status: 200, origin: "tamiro-app://localhost", policy: null });
      }
      expect(byPath["/"]!.type).toBe("text/html");
      expect(byPath["/projects/5"]!.type).toBe("text/html");
      expect(byPath["/Icon.svg"]!.type).toBe("image/svg+xml");
      expect(byPath["/Icon.png"]!.type).toBe("image/png");
      expect(answers[4]!.type).toBe("text/javascript");
    } finally {
      await session.end();
    }
  });

  it("never lets the main frame leave the in-process origin", async () => {
    const session = await startHostSession(automationHostBinary, freshUserEnvironment(screen.display));
    try {
      await waitFor("the client", async () => ((await session.url()).startsWith("tamiro-app://") ? true : undefined));
      await session.execute(`
        const link = document.createElement("a");
        link.href = "http://127.0.0.1:9/elsewhere";
        link.textContent = "away";
        document.body.append(link);
        link.click();`);
      await new Promise((r) => setTimeout(r, 1000));
      expect(await session.url()).toMatch(/^tamiro-app:\/\/localhost\//);
      await session.execute(`setTimeout(() => location.assign("http://127.0.0.1:9/scripted"), 0)`);
      await new Promise((r) => setTimeout(r, 1000));
      expect(await session.url()).toMatch(/^tamiro-app:\/\/localhost\//);
      expect(await session.execute<string>("return document.body.innerText")).toContain("Login");
    } finally {
      await session.end();
    }
  });
});
