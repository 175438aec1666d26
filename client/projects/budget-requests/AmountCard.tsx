import type { ReactNode } from "react";
import { Calendar, Euro, FolderOpen, Hash, User } from "lucide-react";
import { Card, CardContent, CardHeader } from "@/ui/Card";
import type { BudgetRequest } from "./budget-request";
import { formatAmount, formatSubmittedOn } from "./request-formats";

function Fact({ icon, children }: { icon: ReactNode; children: ReactNode }) {
  return (
    <p className="flex min-w-0 items-center gap-2 text-sm text-muted-foreground [&_svg]:size-4 [&_svg]:shrink-0">
      {icon}
      <span className="min-w-0 break-words">{children}</span>
    </p>
  );
}

/** How much the request asks for, and who filed it when, for which project. Empty until the request arrives. */
export function AmountCard({ request, className }: { request: BudgetRequest | undefined; className?: string }) {
  return (
    <Card className={className}>
      <CardHeader>
        <h2 className="leading-none font-semibold">Amount requested</h2>
      </CardHeader>
      <CardContent className="grid gap-4">
        <div className="flex items-center justify-center gap-2">
          <Euro aria-label="Euro" className="size-8 shrink-0 text-green-600" />
          <span className="text-4xl font-bold break-all" data-testid="amount">
            {request ? formatAmount(request.amount) : ""}
          </span>
        </div>
        <hr />
        <div className="grid gap-2">
          <Fact icon={<Hash aria-hidden="true" />}>Request ID: {request?.id}</Fact>
          <Fact icon={<FolderOpen aria-hidden="true" />}>Project: {request?.projectId}</Fact>
          <Fact icon={<User aria-hidden="true" />}>Submitted by {request?.creatorName}</Fact>
          <Fact icon={<Calendar aria-hidden="true" />}>
            Submitted on {request ? formatSubmittedOn(request.createdAt) : ""}
          </Fact>
        </div>
      </CardContent>
    </Card>
  );
}
