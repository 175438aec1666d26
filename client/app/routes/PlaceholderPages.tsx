// Stand-ins for the screens of the projects feature, which replace them in
// the route table as they land.
import { PageBody, PageFrame, PageHeader } from "@/ui/PageFrame";

export function SignedInPlaceholder({ title, showBackButton = false }: { title: string; showBackButton?: boolean }) {
  return (
    <PageFrame>
      <PageHeader title={title} showBackButton={showBackButton} />
      <PageBody hasPadding containerized />
    </PageFrame>
  );
}
