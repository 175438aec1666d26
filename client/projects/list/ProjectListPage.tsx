import { CirclePlus } from "lucide-react";
import { useState } from "react";
import { useCan } from "@/core/access/use-can";
import { useCreate } from "@/core/data/use-create";
import { StillLoading } from "@/ui/StillLoading";
import { useFirstScreen } from "@/core/startup/first-screen";
import { TableSearchField } from "@/core/table/TableSearchField";
import { useTable } from "@/core/table/use-table";
import type { BaseRecord } from "@/core/data-provider-types";
import { Button } from "@/ui/Button";
import { PageBody, PageFooterBar, PageFrame, PageHeader, PageToolbar } from "@/ui/PageFrame";
import { PageStrip } from "@/ui/PageStrip";
import { DeferredProjectDialog } from "../dialog/DeferredProjectDialog";
import { toProject, type ProjectValues } from "../project";
import { NoProjects } from "./NoProjects";
import { ProjectCard } from "./ProjectCard";

const PAGE_SIZE = 5;

function CreateProjectButton({
  onSubmit,
  label,
}: {
  onSubmit: (values: ProjectValues) => void;
  label: "short" | "full";
}) {
  return (
    <DeferredProjectDialog
      onSubmit={onSubmit}
      trigger={
        label === "short" ? (
          <Button size="sm" aria-label="Create project">
            <CirclePlus aria-hidden="true" />
            <span className="hidden sm:inline">Create project</span>
          </Button>
        ) : (
          <Button>Create project</Button>
        )
      }
    />
  );
}

/** The organization's projects as cards, five a page, searchable, with the way to create one. */
export function ProjectListPage() {
  const table = useTable<BaseRecord>({
    resource: "projects",
    pagination: { pageSize: PAGE_SIZE },
    pageSizeOptions: [PAGE_SIZE],
    defaultsInAddress: false,
  });
  const canCreate = useCan({ resource: "project", action: "create" });
  const create = useCreate();
  const [now] = useState(() => new Date());

  // A new project is the newest, so it is first on the first page.
  const createProject = (values: ProjectValues) =>
    create.mutate({ resource: "projects", values }, { onSuccess: () => table.setCurrent(1) });

  const { tableQuery } = table;
  const projects = tableQuery.isError ? [] : (tableQuery.data?.data ?? []).map(toProject);
  const searching = table.filters.length > 0;
  const empty = tableQuery.isSuccess && !tableQuery.isPlaceholderData && table.total === 0;
  useFirstScreen("projects", tableQuery.isSuccess && !tableQuery.isPlaceholderData);

  return (
    <PageFrame>
      <PageHeader
        title="Projects"
        actions={
          canCreate.data?.can ? [<CreateProjectButton key="create" label="short" onSubmit={createProject} />] : []
        }
      />
      <PageToolbar className="justify-end">
        <TableSearchField filters={table.filters} setFilters={table.setFilters} label="Search for projects" />
      </PageToolbar>
      <PageBody hasPadding containerized>
        {empty && !searching ? (
          <NoProjects action={<CreateProjectButton label="full" onSubmit={createProject} />} />
        ) : empty ? (
          <p className="p-8 text-center text-sm text-muted-foreground">No projects match your search.</p>
        ) : tableQuery.isPending ? (
          <StillLoading />
        ) : (
          <ul className="grid grid-cols-1 gap-4 sm:grid-cols-2 lg:grid-cols-3" aria-label="Projects">
            {projects.map((project) => (
              <li key={project.id} className="min-w-0">
                <ProjectCard project={project} now={now} />
              </li>
            ))}
          </ul>
        )}
      </PageBody>
      {table.pageCount > 1 ? (
        <PageFooterBar className="justify-center">
          <PageStrip pageCount={table.pageCount} current={table.current} onChange={table.setCurrent} />
        </PageFooterBar>
      ) : null}
    </PageFrame>
  );
}
