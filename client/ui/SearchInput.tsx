import type { InputHTMLAttributes } from "react";
import { Search } from "lucide-react";
import { cn } from "./cn";
import { Input } from "./Input";

/** A search field with a magnifier at its start. */
export function SearchInput({ className, ...props }: Omit<InputHTMLAttributes<HTMLInputElement>, "type">) {
  return (
    <div className={cn("relative w-full max-w-64", className)}>
      <Search
        className="pointer-events-none absolute top-1/2 left-2.5 size-4 -translate-y-1/2 text-muted-foreground"
        aria-hidden="true"
      />
      <Input type="search" className="h-8 pl-8" {...props} />
    </div>
  );
}
