import { useNavigate } from "react-router";
import { PageBody, PageFrame, PageHeader } from "@/ui/PageFrame";
import { Button } from "@/ui/Button";

export function NotFoundPage() {
  const navigate = useNavigate();
  return (
    <PageFrame>
      <PageHeader />
      <PageBody hasPadding className="flex flex-col items-center justify-center gap-4 text-center">
        <p className="text-6xl font-semibold text-muted-foreground">404</p>
        <h2 className="text-lg font-semibold">Sorry, the page you visited does not exist.</h2>
        <Button onClick={() => navigate("/")}>Back Home</Button>
      </PageBody>
    </PageFrame>
  );
}
