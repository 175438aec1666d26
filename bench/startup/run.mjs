// Start-up of the real host under Xvfb: the time from process start to the
// first frame of its window that is not one colour, and to the first usable
// screen (the page's "Tamiro first screen" line, written once the frame
// showing it is painted), for a signed-out start (the sign-in screen) and a
// signed-in one (the project list, from the reference service), each beside
// the same host showing a one-line page, run by run in turn; the memory of the
// host with its WebKit processes once the screen is up; and the frames a start
// with the dark theme stored shows before its first screen.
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
import { describeFrames, framesUntilScreen, isLight, watchFrames } from "./frames.mjs";
import { benchAccount, startSeededService } from "./service.mjs";
import { preparedHome, signedInHome } from "./signed-in-home.mjs";

const runs = Number(process.argv[2] ?? 7);
const DARK_RUNS = 3;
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
  const watch = (host, started) => watchFrames(host.pid, display, started);
  try {
    const { elapsedMs, screen: shown, child, watcher } = await startToFirstScreen(variant.binary, home, { watch });
    try {
      if (shown !== screen) throw new Error(`${variant.name} showed "${shown}" first, not "${screen}"`);
      await sleep(SETTLE_MS);
      const pss = pssKiB(processTree(child.pid));
      const firstFrame = await watcher.firstMixed();
      return { elapsedMs, pss, firstFrameMs: firstFrame.ms, frames: framesUntilScreen(watcher.frames, elapsedMs) };
    } finally {
      await stop(child);
      await watcher.stop();
    }
  } finally {
    home.remove();
  }
}

const format = (ms) => ms.toFixed(0).padStart(6);
const times = (list) => {
  const { min, median, max } = spread(list);
  return { median, text: `min ${format(min)} ms  median ${format(median)} ms  max ${format(max)} ms` };
};
const display = await startXvfb();
let service;
let template;
const darkTemplates = [];
try {
  service = await startSeededService();
  template = await signedInHome(display.display, benchAccount);
  darkTemplates.push(await preparedHome(display.display, { theme: "dark" }));
  darkTemplates.push(await signedInHome(display.display, benchAccount, { theme: "dark" }));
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
  const darkResults = [];
  for (const [index, start] of starts.entries()) {
    const samples = [];
    for (let run = 0; run < DARK_RUNS; run++) {
      samples.push(await once(variants[0], start.screen, display.display, darkTemplates[index].path));
    }
    darkResults.push({ start, samples });
  }

  console.log(
    `Start-up to the first frame and the first usable screen under Xvfb, ${runs} runs of each, embedded and blank in turn`,
  );
  console.log(
    `(load average ${loadBefore} before, ${loadAverage()} after; ${service.url} serves the signed-in start):`,
  );
  for (const { start, samples } of results) {
    console.log(`  ${start.kind} start (${start.screen} screen):`);
    const medians = {};
    console.log("    first frame (the first that is not one colour):");
    for (const [variant, list] of samples) {
      const frame = times(list.map((s) => s.firstFrameMs));
      medians[variant.name] = { frame: frame.median };
      console.log(`      ${variant.name.padEnd(16)} ${frame.text}`);
    }
    const embedded = medians["embedded client"];
    const blank = medians["blank page"];
    console.log(`      embedded / blank: time ${(embedded.frame / blank.frame).toFixed(2)}`);
    console.log("    first usable screen:");
    for (const [variant, list] of samples) {
      const time = times(list.map((s) => s.elapsedMs));
      const pss = spread(list.map((s) => s.pss / 1024));
      Object.assign(medians[variant.name], { time: time.median, pss: pss.median });
      console.log(
        `      ${variant.name.padEnd(16)} ${time.text}   PSS median ${pss.median.toFixed(0)} MiB (host + WebKit processes)`,
      );
    }
    console.log(
      `      embedded / blank: time ${(embedded.time / blank.time).toFixed(2)}  PSS ${(embedded.pss / blank.pss).toFixed(2)} (+${(embedded.pss - blank.pss).toFixed(0)} MiB)`,
    );
  }

  console.log(
    `Dark theme stored, embedded client, ${DARK_RUNS} runs each: the window's most common colour from its mapping to the first usable screen`,
  );
  for (const { start, samples } of darkResults) {
    console.log(`  ${start.kind} start (${start.screen} screen):`);
    for (const [run, { frames }] of samples.entries()) {
      const light = frames.find((f) => isLight(f.colour));
      const verdict = light ? `LIGHT FRAME at ${light.ms.toFixed(0)} ms (${light.colour})` : "no light frame";
      console.log(`    run ${run + 1}: ${verdict}: ${describeFrames(frames)}`);
    }
  }
} finally {
  template?.remove();
  for (const home of darkTemplates) home.remove();
  await service?.stop();
  await display.stop();
}
