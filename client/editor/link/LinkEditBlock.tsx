import { zodResolver } from "@hookform/resolvers/zod";
import { Switch } from "radix-ui";
import { useId } from "react";
import { Controller, useForm } from "react-hook-form";
import { Button } from "@/ui/Button";
import { linkFormSchema, type LinkFormValues } from "./link-form";

const inputClass =
  "h-9 w-full rounded-md border border-input bg-background px-3 text-sm outline-none placeholder:text-muted-foreground focus-visible:ring-2 focus-visible:ring-ring aria-[invalid=true]:border-destructive";

/** The link form: URL, optional display text, "Open in New Tab" and "Save". */
export function LinkEditBlock({
  defaults,
  onSave,
}: {
  defaults: LinkFormValues;
  onSave: (values: LinkFormValues) => void;
}) {
  const id = useId();
  const form = useForm<LinkFormValues>({ resolver: zodResolver(linkFormSchema), defaultValues: defaults });
  const urlError = form.formState.errors.url?.message;
  const submit = form.handleSubmit(onSave);
  return (
    <form
      className="flex min-w-80 flex-col gap-3"
      noValidate
      onSubmit={(event) => {
        // The editor may sit inside a screen's own form: this submit is the link form's alone.
        event.stopPropagation();
        void submit(event);
      }}
    >
      <div className="flex flex-col gap-1.5">
        <label htmlFor={`${id}-url`} className="text-sm font-medium">
          URL
        </label>
        <input
          id={`${id}-url`}
          type="url"
          placeholder="Enter URL"
          autoComplete="off"
          aria-invalid={urlError ? true : undefined}
          aria-describedby={urlError ? `${id}-url-error` : undefined}
          className={inputClass}
          {...form.register("url")}
        />
        {urlError && (
          <p id={`${id}-url-error`} className="text-sm text-destructive">
            {urlError}
          </p>
        )}
      </div>
      <div className="flex flex-col gap-1.5">
        <label htmlFor={`${id}-text`} className="text-sm font-medium">
          Display Text (optional)
        </label>
        <input
          id={`${id}-text`}
          type="text"
          placeholder="Enter display text"
          autoComplete="off"
          className={inputClass}
          {...form.register("text")}
        />
      </div>
      <div className="flex items-center gap-2">
        <label htmlFor={`${id}-tab`} className="text-sm">
          Open in New Tab
        </label>
        <Controller
          control={form.control}
          name="openInNewTab"
          render={({ field }) => (
            <Switch.Root
              id={`${id}-tab`}
              checked={field.value}
              onCheckedChange={field.onChange}
              className="relative h-5 w-9 shrink-0 rounded-full bg-input transition-colors data-[state=checked]:bg-primary"
            >
              <Switch.Thumb className="block size-4 translate-x-0.5 rounded-full bg-background shadow transition-transform data-[state=checked]:translate-x-[1.125rem]" />
            </Switch.Root>
          )}
        />
      </div>
      <div className="flex justify-end">
        <Button type="submit">Save</Button>
      </div>
    </form>
  );
}
