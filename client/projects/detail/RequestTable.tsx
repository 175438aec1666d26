import { useState, type KeyboardEvent, type MouseEvent } from "react";
import { Checkbox } from "@/ui/Checkbox";
import { StillLoading } from "@/ui/StillLoading";
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from "@/ui/Table";
import type { BudgetRequestRow } from "../budget-requests/budget-request";
import { StatusBadge } from "../budget-requests/StatusBadge";

const COLUMN_COUNT = 5;

/** Clicks on these inside a row do their own thing and open nothing. */
const OWN_CLICK = '[role="checkbox"], [data-slot="status-badge"]';

/**
 * One page of a project's budget requests; a row opens its request, the check
 * boxes only mark rows. `loading`: no answer has come yet, so no "No results".
 */
export function RequestTable({
  rows,
  loading = false,
  onOpen,
}: {
  rows: BudgetRequestRow[];
  loading?: boolean;
  onOpen: (id: string) => void;
}) {
  const [marked, setMarked] = useState<ReadonlySet<string>>(new Set());
  const markedOnPage = rows.filter((row) => marked.has(row.id)).length;
  const allState = rows.length > 0 && markedOnPage === rows.length ? true : markedOnPage > 0 ? "indeterminate" : false;

  const mark = (ids: string[], on: boolean) =>
    setMarked((current) => {
      const next = new Set(current);
      for (const id of ids) {
        if (on) next.add(id);
        else next.delete(id);
      }
      return next;
    });
  const openFromClick = (event: MouseEvent, id: string) => {
    if (!(event.target instanceof Element) || !event.target.closest(OWN_CLICK)) onOpen(id);
  };
  const openFromKey = (event: KeyboardEvent, id: string) => {
    if (event.key === "Enter" && event.target === event.currentTarget) onOpen(id);
  };

  return (
    <Table>
      <TableHeader>
        <TableRow className="hover:bg-transparent">
          <TableHead>
            <Checkbox
              aria-label="Select all"
              checked={allState}
              disabled={rows.length === 0}
              onCheckedChange={(checked) =>
                mark(
                  rows.map((row) => row.id),
                  checked === true,
                )
              }
            />
          </TableHead>
          <TableHead>Id</TableHead>
          <TableHead>Title</TableHead>
          <TableHead>Status</TableHead>
          <TableHead>Created by</TableHead>
        </TableRow>
      </TableHeader>
      <TableBody>
        {rows.length === 0 ? (
          <TableRow className="hover:bg-transparent">
            <TableCell colSpan={COLUMN_COUNT} className="h-24 text-center text-muted-foreground">
              {loading ? <StillLoading className="p-0" /> : "No results."}
            </TableCell>
          </TableRow>
        ) : (
          rows.map((row, index) => (
            <TableRow
              key={`${index}-${row.id}`}
              data-state={marked.has(row.id) ? "selected" : undefined}
              className="cursor-pointer"
              tabIndex={0}
              onClick={(event) => openFromClick(event, row.id)}
              onKeyDown={(event) => openFromKey(event, row.id)}
            >
              <TableCell>
                <Checkbox
                  aria-label="Select row"
                  checked={marked.has(row.id)}
                  onCheckedChange={(checked) => mark([row.id], checked === true)}
                />
              </TableCell>
              <TableCell className="whitespace-nowrap">{row.id}</TableCell>
              <TableCell className="max-w-0 w-full truncate">{row.title}</TableCell>
              <TableCell>
                <StatusBadge status={row.status || "pending"} />
              </TableCell>
              <TableCell className="max-w-48 truncate whitespace-nowrap">{row.creatorName}</TableCell>
            </TableRow>
          ))
        )}
      </TableBody>
    </Table>
  );
}
