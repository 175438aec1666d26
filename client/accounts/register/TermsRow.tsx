import type { Ref } from "react";
import { Label } from "radix-ui";
import { openUrl } from "@/core/host-bridge";
import { TermsUrl } from "@/core/settings";
import { FieldMessage } from "@/ui/FormField";
import { cn } from "@/ui/cn";

/** Our terms page, in the system browser; a plain browser without the host opens it in a new tab. */
function openTerms() {
  openUrl(TermsUrl).catch(() => window.open(TermsUrl, "_blank", "noopener,noreferrer"));
}

export interface TermsRowProps {
  checked: boolean;
  onCheckedChange: (checked: boolean) => void;
  onBlur?: () => void;
  error?: string;
  ref?: Ref<HTMLInputElement>;
}

/** The "Accept terms and conditions" check box with its texts and the rule's message. */
export function TermsRow({ checked, onCheckedChange, onBlur, error, ref }: TermsRowProps) {
  const id = "acceptedTermsOfService";
  return (
    <div className="flex items-start gap-2">
      <input
        ref={ref}
        type="checkbox"
        id={id}
        checked={checked}
        onChange={(event) => onCheckedChange(event.target.checked)}
        onBlur={onBlur}
        aria-invalid={error ? true : undefined}
        aria-describedby={error ? `${id}-message` : undefined}
        className="mt-0.5 size-4 shrink-0 rounded-sm border border-primary accent-primary shadow focus-visible:ring-1 focus-visible:ring-ring focus-visible:outline-none"
      />
      <div className="grid gap-1.5 leading-none">
        <Label.Root htmlFor={id} className={cn("text-sm leading-none font-medium", error && "text-destructive")}>
          Accept terms and conditions
        </Label.Root>
        <p className="text-sm text-muted-foreground">
          You agree to our{" "}
          <a
            href={TermsUrl}
            className="underline underline-offset-4"
            onClick={(event) => {
              event.preventDefault();
              openTerms();
            }}
          >
            Terms of service
          </a>{" "}
          and Privacy Policy.
        </p>
        <FieldMessage id={id} error={error} />
      </div>
    </div>
  );
}
