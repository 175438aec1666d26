import { useState } from "react";
import { useLocation, useNavigate } from "react-router";
import { CirclePlus } from "lucide-react";
import { useCan } from "@/core/access/use-can";
import type { BaseRecord } from "@/core/data-provider-types";
import { useCreate } from "@/core/data/use-create";
import { useDelete } from "@/core/data/use-delete";
import { useOne } from "@/core/data/use-one";
import { useUpdate } from "@/core/data/use-update";
import { useNavigation } from "@/core/navigation/use-navigation";
import { TableSearchField } from "@/core/table/TableSearchField";
import { Button } from "@/ui/Button";
import { PageBody, PageFooterBar, PageFrame, PageHeader, PageToolbar } from "@/ui/PageFrame";
import { PageSizeSelect } from "@/ui/PageSizeSelect";
import { PageStrip } from "@/ui/PageStrip";
import { RowCountLine } from "@/ui/RowCountLine";
import { budgetRequestBody, toBudgetRequestRow, type BudgetRequestValues } from "../budget-requests/budget-request";
import { DeferredBudgetRequestDialog } from "../budget-requests/DeferredBudgetRequestDialog";
import { toProject, type ProjectValues } from "../project";
import { ProjectMenu } from "./ProjectMenu";
import { ProjectSidePanel } from "./ProjectSidePanel";
import { RequestTable } from "./RequestTable";
import { REQUEST_PAGE_SIZES, useProjectRequests } from "./use-project-requests";

/** One project: its picture, description and tags beside the paged table of its budget requests. */
export function ProjectScreen({ id }: { id: string }) {
  const navigate = useNavigate();
  const location = useLocation();
  const { showUrl } = useNavigation();
  // Once deleted, the project is not read again while the screen is still up
  // (a refused read's notification would push out the deletion's).
  const [deleted, setDeleted] = useState(false);
  const projectQuery = useOne<BaseRecord>({ resource: "projects", id, enabled: !deleted });
  const project = projectQuery.data ? toProject(projectQuery.data.data) : undefined;
  const canUpdate = useCan({ resource: "project", action: "update" }).data?.can === true;
  const canDelete = useCan({ resource: "project", action: "delete" }).data?.can === true;
  const update = useUpdate();
  const remove = useDelete();
  const create = useCreate();

  const table = useProjectRequests(project?.id);
  const rows = table.tableQuery.isError ? [] : (table.tableQuery.data?.data ?? []).map(toBudgetRequestRow);
  // The table's read waits for the project's; one that cannot start is no longer loading.
  const loading = projectQuery.isPending || (table.tableQuery.isPending && table.tableQuery.fetchStatus !== "idle");

  const updateProject = (values: ProjectValues) =>
    project &&
    update.mutate(
      { resource: "projects", id: project.id, values },
      // The same screen again, as a new history entry.
      { onSuccess: () => navigate({ pathname: location.pathname, search: location.search }) },
    );
  const createRequest = (values: BudgetRequestValues) =>
    create.mutateAsync({ resource: "budget-requests", values: budgetRequestBody(values), showsUnreachable: true });
  // Leaves at once; the outcome shows on the project list.
  const deleteProject = () => {
    if (!project) return;
    setDeleted(true);
    remove.mutate({ resource: "projects", id: project.id });
    navigate("/");
  };

  const menu =
    project && (canUpdate || canDelete) ? (
      <ProjectMenu
        key="menu"
        project={project}
        canUpdate={canUpdate}
        canDelete={canDelete}
        onUpdate={updateProject}
        onDelete={deleteProject}
      />
    ) : null;

  return (
    <PageFrame>
      <PageHeader title={project ? project.title : "Project"} showBackButton actions={menu ? [menu] : []} />
      <div className="flex min-h-0 flex-1">
        <ProjectSidePanel project={project} />
        <section className="@container flex min-w-0 flex-1 flex-col" aria-label="Budget requests">
          <PageToolbar className="justify-end">
            <TableSearchField
              filters={table.filters}
              setFilters={table.setFilters}
              label="Search for budget requests"
            />
            <DeferredBudgetRequestDialog
              projectId={project?.id ?? id}
              onSubmit={createRequest}
              trigger={
                <Button size="sm" aria-label="Create budget request">
                  <CirclePlus aria-hidden="true" />
                  <span className="hidden sm:inline">Create budget request</span>
                </Button>
              }
            />
          </PageToolbar>
          <PageBody>
            <RequestTable
              rows={rows}
              loading={loading}
              onOpen={(requestId) => navigate(showUrl("budget-requests", requestId))}
            />
          </PageBody>
          <PageFooterBar className="flex-wrap gap-y-1">
            <RowCountLine
              current={table.current}
              pageSize={table.pageSize}
              total={table.total}
              noun="budget requests"
            />
            <div className="ml-auto flex items-center gap-2">
              <PageStrip
                pageCount={table.pageCount}
                current={table.current}
                onChange={table.setCurrent}
                labelClassName="hidden @4xl:inline"
              />
              <PageSizeSelect value={table.pageSize} options={REQUEST_PAGE_SIZES} onChange={table.setPageSize} />
            </div>
          </PageFooterBar>
        </section>
      </div>
    </PageFrame>
  );
}
