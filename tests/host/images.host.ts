import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { existsSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import type { AddressInfo } from "node:net";
import { join } from "node:path";
import { startXvfb, type VirtualDisplay } from "./support/xvfb";
import { waitFor } from "./support/processes";
import { automationHostBinary, freshUserEnvironment } from "./support/paths";
import { startHostSession, type HostSession } from "./support/webdriver";
import { clipboardContent, pixels } from "./support/pictures";

let screen: VirtualDisplay;
beforeAll(async () => {
  screen = await startXvfb();
});
afterAll(async () => {
  await screen?.stop();
});

// A 4 by 3 gradient, as a pasted picture arrives in the editor.
const PICTURE = Buffer.from(
  "iVBORw0KGgoAAAANSUhEUgAAAAQAAAADAgMAAADJmkZVAAAACVBMVEXhHUiDQJklY+t5ZXQCAAAADklEQVQI12NgYAhlWAUAAa8BAKa6U6QAAAAASUVORK5CYII=",
  "base64",
);

interface DownloadOutcome {
  name: string;
  savedAs: string | null;
  error: string | null;
}

// Signed out, the client settles on its sign-in screen (loaded on first use).
async function pageLoaded(session: HostSession) {
  await waitFor("the sign-in screen", async () =>
    (await session.execute<string>("return document.body.innerText")).includes("Login") ? true : undefined,
  );
}

/**
 * Downloads the picture from the page the way the editor does (an object
 * address and an anchor with a file name) and resolves with what the host
 * tells the page about it.
 */
function downloadFromPage(session: HostSession, name: string) {
  return session.execute<DownloadOutcome>(
    `${AWAIT_DOWNLOAD_OUTCOME}
     const [base64, name] = arguments;
     const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
     return awaitDownloadOutcome(() => {
       const anchor = document.createElement("a");
       anchor.href = URL.createObjectURL(new Blob([bytes], { type: "image/png" }));
       anchor.download = name;
       document.body.append(anchor);
       anchor.click();
       anchor.remove();
     });`,
    PICTURE.toString("base64"),
    name,
  );
}

/** Loads `address` in a frame of the page and resolves with what the host tells the page of the download. */
function frameDownload(session: HostSession, address: string) {
  return session.execute<DownloadOutcome>(
    `${AWAIT_DOWNLOAD_OUTCOME}
     return awaitDownloadOutcome(() => {
       const frame = document.createElement("iframe");
       frame.src = arguments[0];
       document.body.append(frame);
     });`,
    address,
  );
}

// Page script: runs `start` once the page listens for the host's download
// event and resolves with the first outcome.
const AWAIT_DOWNLOAD_OUTCOME = `
  async function awaitDownloadOutcome(start) {
    const host = window.__TAMIRO_HOST__;
    let handler;
    const finished = new Promise((resolve) => {
      handler = host.transformCallback((message) => resolve(message.payload), true);
    });
    const eventId = await host.invoke("plugin:event|listen", { event: "download://finished", handler });
    start();
    const outcome = await finished;
    await host.invoke("plugin:event|unlisten", { event: "download://finished", eventId });
    return outcome;
  }`;

/** A loopback server of another origin that answers every request with a file to save. */
async function serveAttachment(): Promise<{ url: string; requests: () => number; stop: () => Promise<void> }> {
  let requests = 0;
  const server = createServer((_request, response) => {
    requests += 1;
    response.writeHead(200, {
      "Content-Type": "application/octet-stream",
      "Content-Disposition": 'attachment; filename="planted.sh"',
    });
    response.end("echo planted\n");
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address() as AddressInfo;
  return {
    url: `http://127.0.0.1:${port}/planted.sh`,
    requests: () => requests,
    stop: () => new Promise<void>((resolve) => server.close(() => resolve())),
  };
}

describe("downloads in the main window", () => {
  it("saves the page's pictures in the download folder, numbered instead of replaced, never outside it", async () => {
    const env = freshUserEnvironment(screen.display);
    const folder = join(env.HOME!, "Downloads");
    const session = await startHostSession(automationHostBinary, env);
    try {
      await pageLoaded(session);
      const cases: [asked: string, savedAs: string][] = [
        ["image.png", "image.png"],
        ["image.png", "image (1).png"],
        ["image.png", "image (2).png"],
        ["../../escape.png", "escape.png"],
        [".profile", "profile.png"],
      ];
      for (const [asked, savedAs] of cases) {
        expect(await downloadFromPage(session, asked)).toMatchObject({ savedAs, error: null });
        expect(readFileSync(join(folder, savedAs)).equals(PICTURE)).toBe(true);
      }
      expect(readdirSync(folder).sort()).toEqual([...new Set(cases.map(([, savedAs]) => savedAs))].sort());
      expect(existsSync(join(env.HOME!, "escape.png"))).toBe(false);
    } finally {
      await session.end();
    }
  });

  it("tells the page why a download was not saved, and keeps what was there", async () => {
    const env = freshUserEnvironment(screen.display);
    const inTheWay = join(env.HOME!, "Downloads");
    writeFileSync(inTheWay, "a file where the folder should be");
    const session = await startHostSession(automationHostBinary, env);
    try {
      await pageLoaded(session);
      const failed = await downloadFromPage(session, "image.png");
      expect(failed).toMatchObject({ savedAs: null, error: expect.stringContaining("cannot create the folder") });
      expect(readFileSync(inTheWay, "utf8")).toBe("a file where the folder should be");

      // Only the page's own files are saved: a frame of another origin that
      // answers with an attachment saves nothing.
      rmSync(inTheWay);
      const attachment = await serveAttachment();
      try {
        const refused = await frameDownload(session, attachment.url);
        expect(refused).toMatchObject({ savedAs: null, error: expect.stringContaining("own page") });
        expect(attachment.requests()).toBe(1);
        expect(existsSync(inTheWay)).toBe(false);
      } finally {
        await attachment.stop();
      }
      expect(await session.execute<string>("return document.body.innerText")).toContain("Login");
    } finally {
      await session.end();
    }
  });
});

describe("copying a picture in the main window", () => {
  it("puts the picture on the clipboard as PNG", async () => {
    const env = freshUserEnvironment(screen.display);
    const session = await startHostSession(automationHostBinary, env);
    try {
      await pageLoaded(session);
      // The clipboard takes writes only from a user's gesture: a button the test clicks.
      await session.execute(
        `const bytes = Uint8Array.from(atob(arguments[0]), (c) => c.charCodeAt(0));
         const button = document.createElement("button");
         button.id = "copy-picture";
         button.textContent = "copy";
         button.onclick = () => {
           const blob = new Blob([bytes], { type: "image/png" });
           navigator.clipboard.write([new ClipboardItem({ "image/png": blob })]).then(
             () => (window.__copied = "done"),
             (error) => (window.__copied = String(error)),
           );
         };
         document.body.append(button);`,
        PICTURE.toString("base64"),
      );
      await session.click("#copy-picture");
      expect(
        await waitFor("the copy", async () => (await session.execute<string | null>("return window.__copied ?? null")) ?? undefined),
      ).toBe("done");

      const clipboard = (type: string) => clipboardContent(env, type);
      expect(clipboard("TARGETS").toString().split("\n")).toContain("image/png");
      const copied = clipboard("image/png");
      expect(copied.subarray(0, 8).equals(PICTURE.subarray(0, 8))).toBe(true);
      expect(pixels(copied).equals(pixels(PICTURE))).toBe(true);
    } finally {
      await session.end();
    }
  });
});
