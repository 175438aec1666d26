/** Joins the class names that are set; false, null and undefined drop out. */
export function cx(...classes: (string | false | null | undefined)[]): string {
  return classes.filter(Boolean).join(" ");
}
