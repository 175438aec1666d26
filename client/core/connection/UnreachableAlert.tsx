import { CloudOff } from "lucide-react";
import { isUnansweredCall } from "@/core/http-error";

export const UNREACHABLE_FORM_TEXT =
  "Can't reach the Tamiro service. What you entered is kept: send it again once the service is back.";

/** Said inside a form whose last send got no answer; nothing for any other outcome. */
export function UnreachableAlert({ error }: { error: unknown }) {
  if (!isUnansweredCall(error)) return null;
  return (
    <p
      role="alert"
      className="flex items-start gap-2 rounded-md border border-destructive/50 px-3 py-2 text-sm text-destructive"
    >
      <CloudOff aria-hidden="true" className="mt-0.5 size-4 shrink-0" />
      {UNREACHABLE_FORM_TEXT}
    </p>
  );
}
