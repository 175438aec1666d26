// Groups the units of a compile database that are compiled with the same
// flags, and writes one unit per group that includes them all, with a compile
// database of its own. clang-tidy then parses and matches the large headers
// they share (GTK, WebKit, cpp-httplib, GoogleTest) once per group instead of
// once per file. Prints the groups' units, the largest first. The database
// also keeps each unit on its own, for checks that look at the main file only.
// GCC's precompiled headers are left out of every command: clang cannot read
// them, and each unit includes what it needs itself.
//   node scripts/clang-tidy-groups.mjs <compile_commands.json> <out folder> <unit.cpp>...
import { mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";

const [database, output, ...units] = process.argv.slice(2);
if (!database || !output) {
  console.error("usage: clang-tidy-groups.mjs <compile_commands.json> <out folder> <unit.cpp>...");
  process.exit(2);
}

const wanted = new Set(units.map((unit) => resolve(unit)));
const groups = new Map();
const singles = [];
for (const entry of JSON.parse(readFileSync(database, "utf8"))) {
  const file = resolve(entry.directory, entry.file);
  if (!wanted.has(file)) continue;
  // A unit's flags are its command without its own input and output.
  const command = entry.command.replace(/ -Winvalid-pch/, "").replace(/ -include \S+cmake_pch\.hxx/, "");
  singles.push({ directory: entry.directory, command, file });
  const flags = command.replace(/ -o \S+/, "").replace(/ -c \S+/, "");
  const key = `${entry.directory}\n${flags}`;
  const group = groups.get(key) ?? { directory: entry.directory, flags, files: new Set() };
  group.files.add(file);
  groups.set(key, group);
}

const folder = resolve(output);
rmSync(folder, { recursive: true, force: true });
mkdirSync(folder, { recursive: true });
const sorted = [...groups.values()].sort((a, b) => b.files.size - a.files.size);
const commands = sorted.map((group, index) => {
  const unit = join(folder, `group-${index + 1}.cpp`);
  const includes = [...group.files].map(
    (file) => `// NOLINTNEXTLINE(bugprone-suspicious-include)\n#include ${JSON.stringify(file)}\n`,
  );
  writeFileSync(unit, includes.join(""));
  return { directory: group.directory, command: `${group.flags} -c ${unit}`, file: unit };
});
writeFileSync(join(folder, "compile_commands.json"), JSON.stringify([...commands, ...singles], null, 1) + "\n");
for (const [index, command] of commands.entries()) {
  console.log(`${command.file} ${sorted[index].files.size}`);
}
