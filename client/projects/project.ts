import { asRecord, text, textList } from "./record-fields";

/** A project of the current organization, as the service answers it. */
export interface Project {
  id: string;
  title: string;
  description: string;
  /** Seed of the project's picture. */
  icon: string;
  /** Newest first. */
  tags: string[];
  createdAt: string;
}

/** What a create or update sends, in this order. */
export interface ProjectValues {
  title: string;
  description: string;
  icon: string;
  tags: string[];
}

/** The project a service answer holds, with every field of the right type (empty where it was not). */
export function toProject(answer: unknown): Project {
  const record = asRecord(answer);
  return {
    id: text(record.id),
    title: text(record.title),
    description: text(record.description),
    icon: text(record.icon),
    tags: textList(record.tags),
    createdAt: text(record.createdAt),
  };
}

/** Exactly the writable fields; whatever else a form or record holds is left behind. */
export function projectBody({ title, description, icon, tags }: ProjectValues): ProjectValues {
  return { title, description, icon, tags };
}
