import { useState, type Ref } from "react";
import { Dot } from "lucide-react";
import { cx } from "../ui/cx";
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
}

/** Keeps the digits of what was typed or pasted, at most six of them. */
export function otpDigits(text: string): string {
  return text.replace(/[^0-9]/g, "").slice(0, LENGTH);
}

/**
 * A six-digit one-time code: one real input (numeric keyboard, the platform's
 * one-time-code autofill) laid transparently over two groups of three boxes.
 * The box that takes the next digit shows a ring and a blinking caret.
 */
export function InputOTP({ value, onChange, onBlur, ref, ...inputProps }: InputOTPProps) {
  const [focused, setFocused] = useState(false);
  const next = Math.min(value.length, LENGTH - 1);

  const box = (index: number) => {
    const digit = value[index];
    const current = focused && index === next;
    return (
      <div
        key={index}
        data-otp-box={index}
        className={cx(
          "relative flex h-9 w-9 items-center justify-center border-y border-r border-input text-sm shadow-sm",
          index % GROUP === 0 && "rounded-l-md border-l",
          index % GROUP === GROUP - 1 && "rounded-r-md",
          current && "z-10 ring-1 ring-ring",
        )}
      >
        {digit}
        {current && digit === undefined ? (
          <div className="pointer-events-none absolute inset-0 flex items-center justify-center">
            <div className="account-caret h-4 w-px bg-foreground" />
          </div>
        ) : null}
      </div>
    );
  };

  return (
    <div className="relative flex items-center gap-2">
      <div className="flex items-center">{[0, 1, 2].map(box)}</div>
      <Dot className="size-4" aria-hidden="true" />
      <div className="flex items-center">{[3, 4, 5].map(box)}</div>
      <input
        ref={ref}
        {...inputProps}
        value={value}
        inputMode="numeric"
        pattern="[0-9]*"
        autoComplete="one-time-code"
        maxLength={LENGTH}
        onChange={(event) => onChange(otpDigits(event.target.value))}
        onFocus={() => setFocused(true)}
        onBlur={() => {
          setFocused(false);
          onBlur?.();
        }}
        className="absolute inset-0 h-full w-full cursor-text border-0 bg-transparent text-transparent caret-transparent opacity-0 outline-none"
      />
    </div>
  );
}
