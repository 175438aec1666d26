import { useState, type ReactNode } from "react";
import { Controller } from "react-hook-form";
import { RefreshCw } from "lucide-react";
import { Button } from "@/ui/Button";
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle, DialogTrigger } from "@/ui/Dialog";
import { FieldMessage, FormField, fieldInputProps } from "@/ui/FormField";
import { Input } from "@/ui/Input";
import { Textarea } from "@/ui/Textarea";
import { useValidatedForm } from "@/ui/use-validated-form";
import { ProjectAvatar } from "../avatar/ProjectAvatar";
import { projectBody, type Project, type ProjectValues } from "../project";
import { PROJECT_TAG_LIMIT, PROJECT_TAG_MAX_LENGTH, projectSchema } from "../project-schema";
import { randomIcon } from "../random-icon";
import { TagInput } from "@/ui/tags/TagInput";

export interface ProjectDialogProps {
  /** Opens the dialog when activated; leave it out to open the dialog through `open`. */
  trigger?: ReactNode;
  open?: boolean;
  onOpenChange?: (open: boolean) => void;
  /** The project to edit; without it the dialog creates one. */
  data?: Project;
  /** Receives the checked values; the dialog itself sends nothing. */
  onSubmit: (values: ProjectValues) => void;
}

function startValues(data: Project | undefined): ProjectValues {
  return data ? projectBody(data) : { title: "", description: "", icon: randomIcon(), tags: [] };
}

/**
 * Creates or edits a project. Dismissing it puts the form back to its start
 * (a new project gets a fresh picture); submitting closes it and keeps the
 * values, so reopening shows what was last submitted.
 */
export function ProjectDialog({ trigger, open, onOpenChange, data, onSubmit }: ProjectDialogProps) {
  const [ownOpen, setOwnOpen] = useState(false);
  const [initial] = useState(() => startValues(data));
  const form = useValidatedForm(projectSchema, initial);
  const { errors, isSubmitted } = form.formState;
  const isOpen = open ?? ownOpen;

  const changeOpen = (next: boolean) => {
    setOwnOpen(next);
    onOpenChange?.(next);
  };
  const dismiss = (next: boolean) => {
    if (!next) form.reset(startValues(data));
    changeOpen(next);
  };
  const submit = form.handleSubmit((values) => {
    onSubmit(projectBody(values));
    changeOpen(false);
  });
  const shuffle = () => form.setValue("icon", randomIcon(), { shouldValidate: isSubmitted, shouldDirty: true });

  const mode = data ? "Edit existing" : "Create new";
  return (
    <Dialog open={isOpen} onOpenChange={dismiss}>
      {trigger ? <DialogTrigger asChild>{trigger}</DialogTrigger> : null}
      <DialogContent className="max-w-4xl xl:max-w-6xl" aria-describedby={undefined}>
        <DialogHeader>
          <DialogTitle>{mode} project</DialogTitle>
        </DialogHeader>
        <form noValidate onSubmit={submit} className="grid min-w-0 gap-4">
          <div className="grid gap-2">
            <div className="flex items-center gap-3">
              <ProjectAvatar icon={form.watch("icon")} size={80} />
              <Button type="button" variant="ghost" size="sm" onClick={shuffle}>
                <RefreshCw aria-hidden="true" />
                Shuffle
              </Button>
            </div>
            <FieldMessage id="project-icon" error={errors.icon?.message} />
          </div>
          <FormField id="project-title" label="Title" required error={errors.title?.message}>
            <Input {...form.register("title")} {...fieldInputProps("project-title", errors.title?.message)} />
          </FormField>
          <FormField id="project-description" label="Description" required error={errors.description?.message}>
            <Textarea
              rows={8}
              className="resize-none"
              {...form.register("description")}
              {...fieldInputProps("project-description", errors.description?.message)}
            />
          </FormField>
          <FormField id="project-tags" label="Tags">
            <Controller
              control={form.control}
              name="tags"
              render={({ field }) => (
                <TagInput
                  id="project-tags"
                  limit={PROJECT_TAG_LIMIT}
                  maxLength={PROJECT_TAG_MAX_LENGTH}
                  value={field.value}
                  onChange={field.onChange}
                  onBlur={field.onBlur}
                />
              )}
            />
          </FormField>
          <DialogFooter>
            <Button type="submit">{data ? "Save changes" : "Create"}</Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  );
}
