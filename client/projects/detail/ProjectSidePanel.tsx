import { ExpandableText } from "@/ui/ExpandableText";
import { ProjectAvatar } from "../avatar/ProjectAvatar";
import type { Project } from "../project";
import { TagPills } from "@/ui/tags/TagPills";

const DESCRIPTION_LINES = 5;

/** The project's picture, description and tags beside its requests; empty until the project has arrived. */
export function ProjectSidePanel({ project }: { project: Project | undefined }) {
  const tags = project?.tags ?? [];
  return (
    <aside className="flex w-96 shrink-0 flex-col overflow-y-auto border-r" aria-label="Project">
      <div className="flex h-40 shrink-0 items-center justify-center">
        <ProjectAvatar icon={project?.icon ?? ""} size={120} />
      </div>
      <hr />
      <section className="grid gap-3 p-4" aria-labelledby="project-description-heading">
        <h2 id="project-description-heading" className="text-sm font-semibold">
          Description
        </h2>
        <ExpandableText text={project?.description ?? ""} lines={DESCRIPTION_LINES} />
      </section>
      {tags.length > 0 ? (
        <>
          <hr />
          <section className="grid gap-3 p-4" aria-labelledby="project-tags-heading">
            <h2 id="project-tags-heading" className="text-sm font-semibold">
              Tags
            </h2>
            <TagPills tags={tags} />
          </section>
        </>
      ) : null}
    </aside>
  );
}
