import type { ReactNode } from "react";
import { Card, CardContent, CardHeader, CardTitle } from "@/ui/Card";

/** A card with a destructive border holding one destructive action and what it does. */
export function DangerZoneCard({
  what,
  consequence,
  action,
}: {
  what: string;
  consequence: string;
  action: ReactNode;
}) {
  return (
    <Card className="border-destructive">
      <CardHeader>
        <CardTitle className="text-lg text-destructive">Danger zone</CardTitle>
      </CardHeader>
      <CardContent className="flex items-center justify-between gap-4">
        <div className="grid gap-1">
          <p className="text-sm font-medium">{what}</p>
          <p className="text-sm text-muted-foreground">{consequence}</p>
        </div>
        {action}
      </CardContent>
    </Card>
  );
}
