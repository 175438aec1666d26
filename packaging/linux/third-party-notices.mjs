// Writes the notices of the npm packages the web client may carry: every
// package of the lock file that is not only a development tool, with its
// version, its license and the license file it ships.
import { readFileSync, readdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";

const [root, output] = process.argv.slice(2);
if (!root || !output) {
  console.error("usage: third-party-notices.mjs <project folder> <output file>");
  process.exit(2);
}

const lock = JSON.parse(readFileSync(join(root, "package-lock.json"), "utf8"));
const licenseFile = /^(licen[cs]e|copying|notice)(\.(md|txt))?$/i;

const sections = Object.entries(lock.packages)
  .filter(([path, entry]) => path.startsWith("node_modules/") && !entry.dev && !entry.devOptional)
  .map(([path, entry]) => {
    const name = path.slice(path.lastIndexOf("node_modules/") + "node_modules/".length);
    const folder = join(root, path);
    let texts = [];
    try {
      texts = readdirSync(folder)
        .filter((file) => licenseFile.test(file))
        .sort()
        .map((file) => readFileSync(join(folder, file), "utf8").trim());
    } catch {
      // An optional package for another platform is not installed here.
      return undefined;
    }
    const heading = `${name} ${entry.version} (${entry.license ?? "license not stated"})`;
    return [heading, "=".repeat(heading.length), "", ...(texts.length ? texts : ["No license file shipped."])].join(
      "\n",
    );
  })
  .filter((section) => section !== undefined)
  .sort();

const intro =
  "Tamiro's web client is built from these packages. Each is listed with its version, its license\n" +
  "and the notice it ships.\n";
writeFileSync(output, [intro, ...sections].join("\n\n") + "\n");
