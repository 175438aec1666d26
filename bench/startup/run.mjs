// Start-up of the real host under Xvfb: the time from process start to the
// first usable screen (the page's "Tamiro first screen" line, written once the
// frame showing it is painted) for a signed-out start (the sign-in screen) and
// a signed-in one (the project list, from the reference service), each beside
// the same host showing a one-line page, run by run in turn; and the memory
// of the host with its WebKit processes once the screen is up.
//
//   node bench/startup/run.mjs [runs]     (needs build/cmake with TAMIRO_BUILD_BENCH_HOSTS=ON
//                                           and TAMIRO_BUILD_AUTOMATION_HOST=ON)
import {
  hosts,
  loadAverage,
  processTree,
  pssKiB,
  sleep,
  spread,
  startToFirstScreen,
  startXvfb,
  stop,
  userHome,
} from "./processes.mjs";
import { benchAccount, startSeededService } from "./service.mjs";
import { signedInHome } from "./signed-in-home.mjs";

const runs = Number(process.argv[2] ?? 7);
const SETTLE_MS = 1500; // before reading memory, so the page's late work is done

const starts = [
  { kind: "signed out", screen: "sign-in" },
  { kind: "signed in", screen: "projects" },
];
const variants = [
  { name: "embedded client", binary: hosts.embedded },
  { name: "blank page", binary: hosts.blank, screen: "blank" },
];

async function once(variant, screen, display, template) {
  const home = userHome(display, template);
  try {
    const { elapsedMs, screen: shown, child } = await startToFirstScreen(variant.binary, home);
    try {
      if (shown !== screen) throw new Error(`${variant.name} showed "${shown}" first, not "${screen}"`);
      await sleep(SETTLE_MS);
      return { elapsedMs, pss: pssKiB(processTree(child.pid)) };
    } finally {
      await stop(child);
    }
  } finally {
    home.remove();
  }
}

const format = (ms) => ms.toFixed(0).padStart(6);
const display = await startXvfb();
let service;
let template;
try {
  service = await startSeededService();
  template = await signedInHome(display.display, benchAccount);
  const loadBefore = loadAverage();
  const results = [];
  for (const start of starts) {
    const samples = new Map(variants.map((v) => [v, []]));
    for (let run = 0; run < runs; run++) {
      for (const variant of variants) {
        const homeTemplate = start.kind === "signed in" ? template.path : undefined;
        samples.get(variant).push(await once(variant, variant.screen ?? start.screen, display.display, homeTemplate));
      }
    }
    results.push({ start, samples });
  }

  console.log(`Start-up to the first usable screen under Xvfb, ${runs} runs of each, embedded and blank in turn`);
  console.log(
    `(load average ${loadBefore} before, ${loadAverage()} after; ${service.url} serves the signed-in start):`,
  );
  for (const { start, samples } of results) {
    console.log(`  ${start.kind} start (${start.screen} screen):`);
    const medians = {};
    for (const [variant, list] of samples) {
      const time = spread(list.map((s) => s.elapsedMs));
      const pss = spread(list.map((s) => s.pss / 1024));
      medians[variant.name] = { time: time.median, pss: pss.median };
      console.log(
        `    ${variant.name.padEnd(16)} min ${format(time.min)} ms  median ${format(time.median)} ms  max ${format(time.max)} ms   PSS median ${pss.median.toFixed(0)} MiB (host + WebKit processes)`,
      );
    }
    const embedded = medians["embedded client"];
    const blank = medians["blank page"];
    console.log(
      `    embedded / blank: time ${(embedded.time / blank.time).toFixed(2)}  PSS ${(embedded.pss / blank.pss).toFixed(2)} (+${(embedded.pss - blank.pss).toFixed(0)} MiB)`,
    );
  }
} finally {
  template?.remove();
  await service?.stop();
  await display.stop();
}
