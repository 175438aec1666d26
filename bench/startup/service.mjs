// The reference service on the loopback address the host was built for, with
// one account that owns an organization holding a few projects.
import { spawn } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { buildDir, sleep, stop } from "./processes.mjs";

export const benchAccount = {
  email: "ada@example.com",
  password: "Correct-horse-9!",
  firstName: "Ada",
  lastName: "Lovelace",
};
const PROJECTS = ["Analytical engine", "Difference engine", "Notes", "Bernoulli numbers"];

/** The service address the host build was made with (its ServiceBaseUrl). */
function builtServiceUrl() {
  const cache = readFileSync(join(buildDir, "CMakeCache.txt"), "utf8");
  const setting = /^TAMIRO_SERVICE_BASE_URL:STRING=(.*)$/m.exec(cache);
  if (!setting) throw new Error(`${buildDir} has no TAMIRO_SERVICE_BASE_URL`);
  return setting[1].replace(/\/+$/, "");
}

async function call(url, method, path, body, headers = {}) {
  const answer = await fetch(`${url}${path}`, {
    method,
    headers: { "Content-Type": "application/json", ...headers },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await answer.text();
  if (!answer.ok) throw new Error(`${method} ${path} answered ${answer.status}: ${text}`);
  return text ? JSON.parse(text) : {};
}

/** Starts the service with a fresh data folder and seeds it; `stop()` ends it and removes the folder. */
export async function startSeededService(extraArguments = []) {
  const url = builtServiceUrl();
  const address = new URL(url);
  if (address.hostname !== "127.0.0.1") throw new Error(`the host build calls ${url}, not a loopback service`);
  const probe = await fetch(`${url}/health`).catch(() => undefined);
  if (probe) throw new Error(`something already answers on ${url}; the benchmark needs that port for its service`);

  const data = mkdtempSync(join(tmpdir(), "tamiro-bench-service-"));
  const child = spawn(
    join(buildDir, "service/tamiro-service"),
    ["--port", address.port || "80", "--data", data, "--password-cost", "min", ...extraArguments],
    { stdio: ["ignore", "ignore", "pipe"] },
  );
  let errors = "";
  child.stderr.on("data", (chunk) => (errors += chunk.toString()));
  const service = {
    url,
    stop: async () => {
      await stop(child);
      rmSync(data, { recursive: true, force: true });
    },
  };
  try {
    for (let tries = 0; ; tries++) {
      if (child.exitCode !== null) throw new Error(`the service ended: ${errors}`);
      if (
        await fetch(`${url}/health`).then(
          (r) => r.ok,
          () => false,
        )
      )
        break;
      if (tries > 150) throw new Error(`the service did not answer on ${url}: ${errors}`);
      await sleep(100);
    }
    const captcha = async () => (await call(url, "POST", "/captcha/token")).token;
    await call(url, "POST", "/account/register", {
      ...benchAccount,
      acceptedTermsOfService: true,
      cfTurnstileToken: await captcha(),
    });
    const { accessToken } = await call(url, "POST", "/account/login", {
      email: benchAccount.email,
      password: benchAccount.password,
      oneTimePassword: null,
      cfTurnstileToken: await captcha(),
    });
    const bearer = { Authorization: `Bearer ${accessToken}` };
    const { id } = await call(url, "POST", "/tenants", { name: "Engines", cfTurnstileToken: await captcha() }, bearer);
    for (const title of PROJECTS) {
      const body = { title, description: `The ${title} project.`, icon: title, tags: [] };
      await call(url, "POST", "/projects", body, { ...bearer, "X-TENANT-ID": id });
    }
  } catch (error) {
    await service.stop();
    throw error;
  }
  return service;
}
