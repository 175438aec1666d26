import { useRef, useState } from "react";
import type { EditorNotification } from "../editor-notify";
import { LazyRichTextEditor } from "../LazyRichTextEditor";
import type { HarnessConfig } from "./harness-config";

/**
 * Test page: the editor in both modes with the value each last handed out, and the
 * notifications it raised (newest last), so end-to-end tests can read them.
 */
export function EditorHarness({ config }: { config: HarnessConfig }) {
  const [value, setValue] = useState<string | null>(null);
  const [blurs, setBlurs] = useState(0);
  const [notifications, setNotifications] = useState<EditorNotification[]>([]);
  const quietValue = useRef("");
  const onChange = config.quiet ? (next: string) => void (quietValue.current = next) : setValue;
  const notify = (notification: EditorNotification) => setNotifications((list) => [...list, notification]);

  return (
    <main className="mx-auto flex h-screen max-w-3xl flex-col gap-6 overflow-y-auto p-6">
      {config.only !== "readonly" && (
        <section aria-label="Editable editor" className="flex flex-col gap-2">
          <h2 className="text-sm font-semibold">Editable</h2>
          <LazyRichTextEditor
            value={config.value}
            onChange={onChange}
            onBlur={() => setBlurs((count) => count + 1)}
            editable
            autofocus
            placeholder="Type your description here..."
            onNotify={notify}
          />
          <output
            data-testid="editable-value"
            data-changed={value !== null}
            className="block font-mono text-xs break-all whitespace-pre-wrap"
          >
            {value ?? ""}
          </output>
          <output data-testid="blur-count" className="text-xs">
            {blurs}
          </output>
        </section>
      )}
      {config.only !== "editable" && (
        <section aria-label="Read-only editor" className="flex flex-col gap-2">
          <h2 className="text-sm font-semibold">Read-only</h2>
          <LazyRichTextEditor value={config.readOnlyValue} editable={false} autofocus onNotify={notify} />
        </section>
      )}
      <section aria-label="Notifications">
        <ul className="flex flex-col gap-1 text-sm">
          {notifications.map((notification, index) => (
            <li key={index} data-variant={notification.variant} className="rounded-md border border-border p-2">
              <strong>{notification.title}</strong>: <span>{notification.description}</span>
            </li>
          ))}
        </ul>
      </section>
    </main>
  );
}
