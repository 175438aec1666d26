import { Link } from "react-router";
import { useNavigation } from "@/core/navigation/use-navigation";
import { Button } from "@/ui/Button";
import { Card } from "@/ui/Card";
import { ageLine } from "../age-line";
import { ProjectAvatar } from "../avatar/ProjectAvatar";
import type { Project } from "../project";
import { TagPills } from "@/ui/tags/TagPills";

/** One project of the list: title and picture, description, tags, age, and the way in. */
export function ProjectCard({ project, now }: { project: Project; now: Date }) {
  const { showUrl } = useNavigation();
  const age = ageLine(project.createdAt, now);
  return (
    <Card className="flex h-full min-w-0 flex-col overflow-hidden" data-testid="project-card">
      <div className="flex items-center justify-between gap-3 p-4 pb-2">
        <h2 className="truncate text-lg font-semibold">{project.title}</h2>
        <span className="shrink-0 rounded-full border p-0.5">
          <ProjectAvatar icon={project.icon} size={40} />
        </span>
      </div>
      <div className="flex-1 pb-4">
        <p className="line-clamp-3 px-4 text-sm break-words whitespace-pre-line text-muted-foreground">
          {project.description}
        </p>
        {project.tags.length > 0 ? <TagPills tags={project.tags} className="px-4 pt-3" /> : null}
      </div>
      <div className="flex items-center justify-between gap-2 border-t bg-muted/50 px-4 py-3">
        <span className="truncate text-xs text-muted-foreground">{age}</span>
        <Button variant="outline" size="sm" asChild>
          <Link to={showUrl("projects", project.id)}>View details</Link>
        </Button>
      </div>
    </Card>
  );
}
