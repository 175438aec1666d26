import { clsx, type ClassValue } from "clsx";
import { twMerge } from "tailwind-merge";

/** Joins class names; of two conflicting utilities the later one wins, so a caller's class overrides a default. */
export function cn(...classes: ClassValue[]): string {
  return twMerge(clsx(classes));
}
