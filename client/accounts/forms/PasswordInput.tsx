import { useCallback, useLayoutEffect, useRef, useState, type InputHTMLAttributes, type Ref } from "react";
import { Eye, EyeOff } from "lucide-react";
import { Input } from "@/ui/Input";
import { cn } from "@/ui/cn";

export interface PasswordInputProps extends Omit<InputHTMLAttributes<HTMLInputElement>, "type" | "value"> {
  /** The text, when the form holds it; without it the field keeps its own (a registered, uncontrolled field). */
  value?: string;
  ref?: Ref<HTMLInputElement>;
}

// The platform's own reveal and clear buttons would duplicate the toggle.
const NO_PLATFORM_BUTTONS =
  "[&::-ms-reveal]:hidden [&::-ms-clear]:hidden [&::-webkit-credentials-auto-fill-button]:hidden";

/** A password input that starts masked, with a toggle at its right end to show the text. */
export function PasswordInput({ value, disabled, className, ref, onChange, ...props }: PasswordInputProps) {
  const [visible, setVisible] = useState(false);
  const field = useRef<HTMLInputElement | null>(null);
  const [ownTextEmpty, setOwnTextEmpty] = useState(true);
  // What was typed before the client took a drawn field over is the field's text too.
  useLayoutEffect(() => {
    if (field.current) setOwnTextEmpty(field.current.value === "");
  }, []);
  const setRef = useCallback(
    (node: HTMLInputElement | null) => {
      field.current = node;
      if (typeof ref === "function") ref(node);
      else if (ref) ref.current = node;
    },
    [ref],
  );
  const toggleDisabled = disabled || (value === undefined ? ownTextEmpty : value === "");
  const showsText = visible && !toggleDisabled;
  return (
    <div className="relative">
      <Input
        ref={setRef}
        type={visible ? "text" : "password"}
        value={value}
        disabled={disabled}
        className={cn("pr-10", NO_PLATFORM_BUTTONS, className)}
        onChange={(event) => {
          setOwnTextEmpty(event.target.value === "");
          onChange?.(event);
        }}
        {...props}
      />
      <button
        type="button"
        className="absolute top-0 right-0 flex h-full items-center px-3 text-foreground hover:bg-transparent disabled:cursor-not-allowed disabled:opacity-50"
        onClick={() => setVisible((shown) => !shown)}
        disabled={toggleDisabled}
        // The start page enables it as the drawn field is typed into, before the client runs.
        data-needs-text=""
        aria-label={visible ? "Hide password" : "Show password"}
      >
        {showsText ? <Eye className="size-4" aria-hidden="true" /> : <EyeOff className="size-4" aria-hidden="true" />}
      </button>
    </div>
  );
}
