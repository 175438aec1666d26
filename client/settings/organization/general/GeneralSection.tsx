import { useEffect } from "react";
import { useOne } from "@/core/data/use-one";
import { useUpdate } from "@/core/data/use-update";
import { SignInStore } from "@/core/sign-in-store";
import { Button } from "@/ui/Button";
import { Card, CardContent, CardHeader, CardTitle } from "@/ui/Card";
import { FormField, fieldInputProps } from "@/ui/FormField";
import { Input } from "@/ui/Input";
import { useValidatedForm } from "@/ui/use-validated-form";
import type { Tenant } from "../records";
import { DeleteOrganization } from "./DeleteOrganization";
import { renameSchema, type RenameValues } from "./rename-form";

/** The current organization's name, and its deletion for those allowed. */
export function GeneralSection() {
  const tenantId = SignInStore.getTenantId() ?? undefined;
  const { data } = useOne<Tenant>({ resource: "tenants", id: tenantId });
  const update = useUpdate<Tenant, RenameValues>();
  const form = useValidatedForm<RenameValues>(renameSchema, { name: "" });
  const storedName = data?.data.name;

  useEffect(() => {
    // The record fills the field only until the user has typed into it.
    if (storedName !== undefined && !form.getFieldState("name").isDirty) form.setValue("name", storedName);
  }, [storedName, form]);

  const save = form.handleSubmit((values) => {
    if (tenantId) update.mutate({ resource: "tenants", id: tenantId, values });
  });
  const error = form.formState.errors.name?.message;

  return (
    <div className="grid gap-4">
      <Card>
        <CardHeader>
          <CardTitle className="text-lg">General</CardTitle>
        </CardHeader>
        <CardContent>
          <form noValidate onSubmit={save} className="grid gap-4">
            <FormField id="organization-name" label="Name" required error={error}>
              <Input {...fieldInputProps("organization-name", error)} {...form.register("name")} />
            </FormField>
            <Button type="submit" className="justify-self-start">
              Save
            </Button>
          </form>
        </CardContent>
      </Card>
      <DeleteOrganization tenantId={tenantId} />
    </div>
  );
}
