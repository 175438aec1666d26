import { Link, type LinkProps } from "react-router";
import { cn } from "@/ui/cn";

/** An underlined in-app link of the account screens. */
export function TextLink({ className, ...props }: LinkProps) {
  return <Link className={cn("underline underline-offset-4", className)} {...props} />;
}
