import type { Ref } from "react";
import { Checkbox, Label } from "radix-ui";
import { Check } from "lucide-react";
import { openUrl } from "@/core/host-bridge";
import { TermsUrl } from "@/core/settings";
import { FieldMessage } from "../forms/FormField";
import { cx } from "../ui/cx";

/** Our terms page, in the system browser; a plain browser without the host opens it in a new tab. */
function openTerms() {
  openUrl(TermsUrl).catch(() => window.open(TermsUrl, "_blank", "noopener,noreferrer"));
}

export interface TermsRowProps {
  checked: boolean;
  onCheckedChange: (checked: boolean) => void;
  onBlur?: () => void;
  error?: string;
  ref?: Ref<HTMLButtonElement>;
}

/** The "Accept terms and conditions" check box with its texts and the rule's message. */
export function TermsRow({ checked, onCheckedChange, onBlur, error, ref }: TermsRowProps) {
  const id = "acceptedTermsOfService";
  return (
    <div className="flex items-start gap-2">
      <Checkbox.Root
        ref={ref}
        id={id}
        checked={checked}
        onCheckedChange={(state) => onCheckedChange(state === true)}
        onBlur={onBlur}
        aria-invalid={error ? true : undefined}
        aria-describedby={error ? `${id}-message` : undefined}
        className="mt-0.5 flex size-4 shrink-0 items-center justify-center rounded-sm border border-primary shadow focus-visible:ring-1 focus-visible:ring-ring focus-visible:outline-none data-[state=checked]:bg-primary data-[state=checked]:text-primary-foreground"
      >
        <Checkbox.Indicator>
          <Check className="size-3.5" aria-hidden="true" />
        </Checkbox.Indicator>
      </Checkbox.Root>
      <div className="grid gap-1.5 leading-none">
        <Label.Root htmlFor={id} className={cx("text-sm leading-none font-medium", error && "text-destructive")}>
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
