import { chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";

/**
 * Makes a recording program the user's default handler of web, mail and
 * telephone addresses, so a test can see what the host asked to open.
 */
export function installRecordingHandler(env: NodeJS.ProcessEnv): { opened: () => string[] } {
  const home = env.HOME!;
  const log = join(home, "opened.txt");
  const recorder = join(home, "record-open");
  writeFileSync(recorder, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${log}'\n`);
  chmodSync(recorder, 0o755);

  const applications = join(env.XDG_DATA_HOME!, "applications");
  mkdirSync(applications, { recursive: true });
  writeFileSync(
    join(applications, "recorder.desktop"),
    `[Desktop Entry]\nType=Application\nName=Recorder\nExec=${recorder} %u\n` +
      "MimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;x-scheme-handler/tel;\n",
  );
  mkdirSync(env.XDG_CONFIG_HOME!, { recursive: true });
  writeFileSync(
    join(env.XDG_CONFIG_HOME!, "mimeapps.list"),
    "[Default Applications]\n" +
      ["http", "https", "mailto", "tel"].map((s) => `x-scheme-handler/${s}=recorder.desktop`).join("\n") +
      "\n",
  );
  return {
    opened: () => (existsSync(log) ? readFileSync(log, "utf8").split("\n").filter(Boolean) : []),
  };
}
