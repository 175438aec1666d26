import { Sparkles } from "lucide-react";
import { Button } from "@/ui/Button";
import { Card, CardContent } from "@/ui/Card";
import { DangerZoneCard } from "../DangerZoneCard";

function ComingSoonCard() {
  return (
    <Card className="relative overflow-hidden">
      {/* Still bars: a pulse under the blur would have the card painted again every frame for as long as it shows. */}
      <CardContent className="grid gap-3 pt-6" aria-hidden="true">
        {["w-1/3", "w-2/3", "w-1/2", "w-3/4"].map((width) => (
          <div key={width} className={`h-4 rounded bg-muted ${width}`} />
        ))}
      </CardContent>
      <div className="absolute inset-0 flex items-center justify-center gap-2 backdrop-blur-sm">
        <Sparkles className="size-6" aria-hidden="true" />
        <p className="text-2xl font-semibold">Coming Soon</p>
      </div>
    </Card>
  );
}

export function ProfileSection() {
  return (
    <div className="grid gap-4">
      <ComingSoonCard />
      <DangerZoneCard
        what="Delete your account"
        consequence="Permanently delete this account and all of its personal information"
        action={
          <Button variant="destructive" disabled>
            Delete
          </Button>
        }
      />
    </div>
  );
}
