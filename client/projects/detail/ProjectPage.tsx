import { useParams } from "react-router";
import { ProjectScreen } from "./ProjectScreen";

/** The project of the address; another project starts a fresh screen, with its own table state. */
export function ProjectPage() {
  const { id = "" } = useParams();
  return <ProjectScreen key={id} id={id} />;
}
