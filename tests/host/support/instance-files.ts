import { existsSync, lstatSync, readdirSync, readFileSync, readlinkSync } from "node:fs";
import { join } from "node:path";

function commandOf(pid: string): string {
  try {
    return readFileSync(`/proc/${pid}/cmdline`, "utf8").replaceAll("\0", " ").trim();
  } catch {
    return "(gone)";
  }
}

/** Every process with the file open, by pid and command line. */
function openedBy(path: string): string[] {
  const holders: string[] = [];
  for (const pid of readdirSync("/proc").filter((name) => /^\d+$/.test(name))) {
    let descriptors: string[] = [];
    try {
      descriptors = readdirSync(`/proc/${pid}/fd`);
    } catch {
      continue;
    }
    const opened = descriptors.some((fd) => {
      try {
        return readlinkSync(`/proc/${pid}/fd/${fd}`) === path;
      } catch {
        return false;
      }
    });
    if (opened) holders.push(`${pid}: ${commandOf(pid)}`);
  }
  return holders;
}

/**
 * The single-instance files in the user's runtime folder as the kernel sees
 * them: each entry's type and mode, the locks on it and the processes that
 * have it open. Printed when a test of the hand-over fails.
 */
export function describeInstanceFiles(env: NodeJS.ProcessEnv): string {
  const folder = env.XDG_RUNTIME_DIR!;
  if (!existsSync(folder)) return `${folder}: missing`;
  const locks = readFileSync("/proc/locks", "utf8").split("\n");
  const lines = [`${folder}:`];
  for (const name of readdirSync(folder)) {
    const path = join(folder, name);
    const info = lstatSync(path);
    const type = info.isSocket() ? "socket" : info.isFile() ? "file" : info.isDirectory() ? "folder" : "other";
    lines.push(`  ${name}: ${type}, mode ${(info.mode & 0o777).toString(8)}, inode ${info.ino}`);
    // /proc/locks: "1: FLOCK  ADVISORY  WRITE 1234 00:2a:5678 0 EOF"
    for (const lock of locks) {
      const fields = lock.trim().split(/\s+/);
      const inode = fields[5]?.split(":").at(-1);
      if (fields.length < 6 || inode !== String(info.ino)) continue;
      lines.push(`    locked (${fields[1]} ${fields[3]}) by ${fields[4]}: ${commandOf(fields[4]!)}`);
    }
    for (const holder of openedBy(path)) lines.push(`    open in ${holder}`);
  }
  return lines.join("\n");
}
