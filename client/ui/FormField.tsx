import type { ReactNode } from "react";
import { Label } from "radix-ui";
import { cn } from "./cn";

/** The accessibility wiring of an input that a `FormField` labels. */
export function fieldInputProps(id: string, error: string | undefined) {
  return {
    id,
    "aria-invalid": error ? true : undefined,
    "aria-describedby": error ? `${id}-message` : undefined,
  } as const;
}

export interface FormFieldProps {
  id: string;
  label: string;
  required?: boolean;
  /** The message of the field's first failing rule. */
  error?: string;
  /** Shown on the label's line, at the right (the sign-in screen's recovery link). */
  aside?: ReactNode;
  className?: string;
  children: ReactNode;
}

/** A label, the input, and under it the field's message in small italic destructive text. */
export function FormField({ id, label, required, error, aside, className, children }: FormFieldProps) {
  return (
    <div className={cn("grid gap-2", className)}>
      <div className="flex items-center">
        <Label.Root htmlFor={id} className={cn("text-sm leading-none font-medium", error && "text-destructive")}>
          {required ? <span className="text-destructive">* </span> : null}
          {label}
        </Label.Root>
        {aside ? <div className="ml-auto">{aside}</div> : null}
      </div>
      {children}
      <FieldMessage id={id} error={error} />
    </div>
  );
}

export function FieldMessage({ id, error }: { id: string; error?: string }) {
  if (!error) return null;
  return (
    <p id={`${id}-message`} className="text-sm text-destructive italic">
      {error}
    </p>
  );
}
