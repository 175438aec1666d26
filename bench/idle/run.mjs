// CPU use of the signed-in window left alone: the host (with the real client,
// on the project list, from the reference service) and all its WebKit
// processes, over a stretch of time with no input, as a share of one core,
// with the context switches of all their threads (each wake-up is one); the
// same for the host showing a one-line page; and for the account settings
// screen, reached in the automation build (the bench build takes no input).
//
//   node bench/idle/run.mjs [seconds]     (default 60; same build as bench/startup)
import { readFileSync } from "node:fs";
import { execFileSync } from "node:child_process";
import {
  hosts,
  loadAverage,
  processTree,
  sleep,
  startToFirstScreen,
  startXvfb,
  stop,
  usage,
  userHome,
} from "../startup/processes.mjs";
import { benchAccount, startSeededService } from "../startup/service.mjs";
import { driveHost, signedInHome } from "../startup/signed-in-home.mjs";

const seconds = Number(process.argv[2] ?? 60);
const SETTLE_MS = 5_000; // the start's own late work (fonts, the second reads) is not idling
const ticksPerSecond = Number(execFileSync("getconf", ["CLK_TCK"], { encoding: "utf8" }).trim());

/** Per process name: CPU seconds and context switches between two readings of the same tree. */
function difference(before, after) {
  const byName = new Map();
  for (const [pid, end] of after) {
    const start = before.get(pid) ?? { ticks: 0, switches: new Map() };
    const row = byName.get(end.name) ?? { cpu: 0, switches: 0 };
    row.cpu += (end.ticks - start.ticks) / ticksPerSecond;
    // Threads that ended meanwhile took their switches with them; those are missed.
    for (const [task, count] of end.switches) row.switches += count - (start.switches.get(task) ?? 0);
    byName.set(end.name, row);
  }
  return byName;
}

async function measure(pid) {
  await sleep(SETTLE_MS);
  const before = usage(processTree(pid));
  const started = process.hrtime.bigint();
  await sleep(seconds * 1000);
  const after = usage(processTree(pid));
  const wallSeconds = Number(process.hrtime.bigint() - started) / 1e9;
  return { wallSeconds, byName: difference(before, after) };
}

async function idle(binary, screen, display, template) {
  const home = userHome(display, template);
  try {
    const { screen: shown, child } = await startToFirstScreen(binary, home);
    try {
      if (shown !== screen) throw new Error(`${binary} showed "${shown}" first, not "${screen}"`);
      return await measure(child.pid);
    } finally {
      await stop(child);
    }
  } finally {
    home.remove();
  }
}

async function idleOnAccountSettings(display, template) {
  const home = userHome(display, template);
  try {
    const session = await driveHost(home);
    try {
      await session.waitForText("Create project");
      await session.driver.executeScript("location.assign('/account/settings')");
      await session.waitForText("Coming Soon");
      return await measure(session.pid);
    } finally {
      await session.end();
    }
  } finally {
    home.remove();
  }
}

function report(name, { wallSeconds, byName }) {
  let cpu = 0;
  let switches = 0;
  for (const row of byName.values()) {
    cpu += row.cpu;
    switches += row.switches;
  }
  const share = (value) => ((100 * value) / wallSeconds).toFixed(2).padStart(5);
  console.log(
    `  ${name.padEnd(16)} ${share(cpu)} % of one core   ${(switches / wallSeconds).toFixed(1).padStart(6)} context switches/s`,
  );
  for (const [process, row] of [...byName].sort((a, b) => b[1].cpu - a[1].cpu)) {
    console.log(
      `    ${process.padEnd(20)} ${share(row.cpu)} %   ${(row.switches / wallSeconds).toFixed(1).padStart(6)} switches/s`,
    );
  }
}

const display = await startXvfb();
let service;
let template;
try {
  service = await startSeededService();
  template = await signedInHome(display.display, benchAccount);
  const loadBefore = loadAverage();
  const embedded = await idle(hosts.embedded, "projects", display.display, template.path);
  const blank = await idle(hosts.blank, "blank", display.display, template.path);
  const settings = await idleOnAccountSettings(display.display, template.path);
  console.log(`Idle CPU over ${seconds} s with no input under Xvfb, host + WebKit processes (user + system time)`);
  console.log(
    `(load average ${loadBefore} before, ${loadAverage()} after; machine ${readFileSync("/proc/cpuinfo", "utf8").match(/^processor/gm).length} cores):`,
  );
  report("signed-in client", embedded);
  report("blank page", blank);
  report("account settings", settings);
  console.log("  (account settings: the automation build under WebKitWebDriver, which is counted too)");
} finally {
  template?.remove();
  await service?.stop();
  await display.stop();
}
