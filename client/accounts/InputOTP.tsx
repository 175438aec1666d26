import type { Ref } from "react";
import { OTPInput, REGEXP_ONLY_DIGITS, type SlotProps } from "input-otp";
import { Dot } from "lucide-react";
import { cn } from "@/ui/cn";
import "./input-otp.css";

const LENGTH = 6;
const GROUP = 3;

export interface InputOTPProps {
  id?: string;
  name?: string;
  value: string;
  onChange: (value: string) => void;
  onBlur?: () => void;
  ref?: Ref<HTMLInputElement>;
  "aria-invalid"?: boolean;
  "aria-describedby"?: string;
  /** The name when no label element points at the input. */
  "aria-label"?: string;
}

/** Keeps the digits of what was typed or pasted, at most six of them. */
export function otpDigits(text: string): string {
  return text.replace(/[^0-9]/g, "").slice(0, LENGTH);
}

function Box({ slot, index }: { slot: SlotProps; index: number }) {
  return (
    <div
      data-otp-box={index}
      className={cn(
        "relative flex h-9 w-9 items-center justify-center border-y border-r border-input text-sm shadow-sm",
        index % GROUP === 0 && "rounded-l-md border-l",
        index % GROUP === GROUP - 1 && "rounded-r-md",
        slot.isActive && "z-10 ring-1 ring-ring",
      )}
    >
      {slot.char}
      {slot.hasFakeCaret ? (
        <div className="pointer-events-none absolute inset-0 flex items-center justify-center">
          <div className="account-caret h-4 w-px bg-foreground" />
        </div>
      ) : null}
    </div>
  );
}

/**
 * A six-digit one-time code in two groups of three boxes over one real input
 * (numeric keyboard, the platform's one-time-code autofill); pasted text keeps its digits.
 */
export function InputOTP({ value, onChange, ref, ...inputProps }: InputOTPProps) {
  return (
    <OTPInput
      ref={ref}
      {...inputProps}
      value={value}
      onChange={onChange}
      maxLength={LENGTH}
      pattern={REGEXP_ONLY_DIGITS}
      pasteTransformer={otpDigits}
      autoComplete="one-time-code"
      // No password-manager extensions live in this window: skip the badge-avoiding layout checks.
      pushPasswordManagerStrategy="none"
      containerClassName="flex items-center gap-2"
      render={({ slots }) => (
        <>
          <div className="flex items-center">
            {slots.slice(0, GROUP).map((slot, index) => (
              <Box key={index} slot={slot} index={index} />
            ))}
          </div>
          <Dot className="size-4" aria-hidden="true" />
          <div className="flex items-center">
            {slots.slice(GROUP).map((slot, index) => (
              <Box key={index + GROUP} slot={slot} index={index + GROUP} />
            ))}
          </div>
        </>
      )}
    />
  );
}
