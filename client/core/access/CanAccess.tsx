import type { ReactNode } from "react";
import type { CanParams } from "@/core/access-control-provider";
import { useCan } from "./use-can";

/** Shows its children only once the answer is "allowed"; the fallback (nothing by default) meanwhile and otherwise. */
export function CanAccess({
  children,
  fallback = null,
  ...question
}: CanParams & { children: ReactNode; fallback?: ReactNode }) {
  const { data } = useCan(question);
  return <>{data?.can ? children : fallback}</>;
}
