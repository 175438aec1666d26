import { ProductLogo } from "./brand/ProductMark";

export function StartingPage() {
  return (
    <main className="flex h-screen flex-col items-center justify-center gap-4" data-testid="starting-page">
      <ProductLogo className="h-12" />
      <p className="text-sm text-muted-foreground">Tamiro is starting…</p>
    </main>
  );
}
