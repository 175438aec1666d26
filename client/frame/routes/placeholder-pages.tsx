// Stand-ins for the screens of the projects and accounts features, which
// replace them in the route table as they land.
import { PageBody, PageFrame, PageHeader } from "../layout/page/page-frame";

export function SignedInPlaceholder({ title, showBackButton = false }: { title: string; showBackButton?: boolean }) {
  return (
    <PageFrame>
      <PageHeader title={title} showBackButton={showBackButton} />
      <PageBody hasPadding containerized />
    </PageFrame>
  );
}

export function SignedOutPlaceholder({ title }: { title: string }) {
  return (
    <main className="flex h-svh flex-col items-center justify-center gap-4 p-6">
      <h1 className="text-2xl font-semibold">{title}</h1>
    </main>
  );
}

/** Shown by the organization guard in place of the whole frame while the user has no organization. */
export function OnboardingPlaceholder() {
  return <SignedOutPlaceholder title="Onboarding" />;
}
