import { useEffect, useReducer, useRef, useState } from "react";
import { useQueryClient } from "@tanstack/react-query";
import { authKeys } from "@/core/auth/auth-keys";
import { useGetIdentity } from "@/core/auth/use-get-identity";
import { UnreachableAlert } from "@/core/connection/UnreachableAlert";
import { isUnansweredCall } from "@/core/http-error";
import { Button } from "@/ui/Button";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/ui/Card";
import { useValidatedForm } from "@/ui/use-validated-form";
import { codeSchema, type CodeValues } from "./code-form";
import { DisableDialog } from "./DisableDialog";
import { EnableWizard } from "./EnableWizard";
import { initialCard, needsSetup, twoFactorCard } from "./two-factor-card";
import { disableTwoFactor, fetchTwoFactorSetup, verifyTwoFactorSetup } from "./two-factor-requests";

/** Switches two-factor sign-in on (the wizard) or off (the disable dialog); whether it is on comes from the identity. */
export function TwoFactorCard() {
  const { data: identity } = useGetIdentity();
  const queryClient = useQueryClient();
  const [state, dispatch] = useReducer(twoFactorCard, initialCard);
  // One code form for both dialogs: what was typed in one is still there in the other.
  const form = useValidatedForm<CodeValues>(codeSchema, { oneTimePassword: "" });
  const enabled = identity?.twoFactorEnabled === true;
  // A reopening while the first request is still out must not send a second one.
  const setupPending = useRef(false);
  // A code sent without an answer was not refused: the dialogs say so instead.
  const [unanswered, setUnanswered] = useState<unknown>(undefined);
  const sendCode = async (send: () => Promise<void>, done: () => void) => {
    setUnanswered(undefined);
    try {
      await send();
      done();
    } catch (error) {
      if (isUnansweredCall(error)) setUnanswered(error);
      else dispatch({ type: "code-refused" });
    }
  };
  const notice = <UnreachableAlert error={unanswered} />;
  const dialogOpen = state.wizardOpen || state.disableOpen;
  useEffect(() => {
    if (!dialogOpen) setUnanswered(undefined);
  }, [dialogOpen]);

  const finish = () => {
    dispatch({ type: "reset" });
    void queryClient.invalidateQueries({ queryKey: authKeys.identity });
  };

  const openWizard = () => {
    dispatch({ type: "open-wizard" });
    if (!needsSetup(state) || setupPending.current) return;
    setupPending.current = true;
    fetchTwoFactorSetup()
      .then(
        (setup) => dispatch({ type: "setup-arrived", setup }),
        (error: unknown) => console.error("Could not read the two-factor set-up", error),
      )
      .finally(() => (setupPending.current = false));
  };

  const verify = ({ oneTimePassword }: CodeValues) =>
    sendCode(
      () => verifyTwoFactorSetup(oneTimePassword),
      () => dispatch({ type: "verified" }),
    );
  const disable = ({ oneTimePassword }: CodeValues) => sendCode(() => disableTwoFactor(oneTimePassword), finish);

  return (
    <Card>
      <CardHeader>
        <CardTitle className="text-lg">Multi-factor authentication</CardTitle>
        <CardDescription>Used to make your account more secure</CardDescription>
      </CardHeader>
      <CardContent>
        {enabled ? (
          <Button variant="destructive" onClick={() => dispatch({ type: "open-disable" })}>
            Disable
          </Button>
        ) : (
          <Button onClick={openWizard}>Enable</Button>
        )}
      </CardContent>
      <EnableWizard state={state} dispatch={dispatch} form={form} onVerify={verify} onFinish={finish} notice={notice} />
      <DisableDialog
        open={state.disableOpen}
        codeValid={state.codeValid}
        onClose={() => dispatch({ type: "close-disable" })}
        form={form}
        onDisable={disable}
        notice={notice}
      />
    </Card>
  );
}
