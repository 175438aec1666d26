import { Link, type LinkProps } from "react-router";
import { cx } from "./cx";

/** An underlined in-app link of the account screens. */
export function TextLink({ className, ...props }: LinkProps) {
  return <Link className={cx("underline underline-offset-4", className)} {...props} />;
}
