import { useState, type InputHTMLAttributes, type Ref } from "react";
import { Eye, EyeOff } from "lucide-react";
import { Input } from "@/ui/Input";
import { cn } from "@/ui/cn";

export interface PasswordInputProps extends Omit<InputHTMLAttributes<HTMLInputElement>, "type" | "value"> {
  value: string;
  ref?: Ref<HTMLInputElement>;
}

// The platform's own reveal and clear buttons would duplicate the toggle.
const NO_PLATFORM_BUTTONS =
  "[&::-ms-reveal]:hidden [&::-ms-clear]:hidden [&::-webkit-credentials-auto-fill-button]:hidden";

/** A password input that starts masked, with a toggle at its right end to show the text. */
export function PasswordInput({ value, disabled, className, ref, ...props }: PasswordInputProps) {
  const [visible, setVisible] = useState(false);
  const toggleDisabled = disabled || value === "";
  const showsText = visible && !toggleDisabled;
  return (
    <div className="relative">
      <Input
        ref={ref}
        type={visible ? "text" : "password"}
        value={value}
        disabled={disabled}
        className={cn("pr-10", NO_PLATFORM_BUTTONS, className)}
        {...props}
      />
      <button
        type="button"
        className="absolute top-0 right-0 flex h-full items-center px-3 text-foreground hover:bg-transparent disabled:cursor-not-allowed disabled:opacity-50"
        onClick={() => setVisible((shown) => !shown)}
        disabled={toggleDisabled}
        aria-label={visible ? "Hide password" : "Show password"}
      >
        {showsText ? <Eye className="size-4" aria-hidden="true" /> : <EyeOff className="size-4" aria-hidden="true" />}
      </button>
    </div>
  );
}
