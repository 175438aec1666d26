import { useEffect, useRef, type ReactNode } from "react";
import type { UseFormReturn } from "react-hook-form";
import { Copy } from "lucide-react";
import { Button } from "@/ui/Button";
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  focusFirstField,
} from "@/ui/Dialog";
import { Input } from "@/ui/Input";
import type { CodeValues } from "./code-form";
import { CodeField, CodeRefusedAlert } from "./CodeField";
import { dismissFinishes, type TwoFactorCardEvent, type TwoFactorCardState } from "./two-factor-card";

const STEP_TEXT = {
  1: "Secure your account by enabling 2fa, scan the below QR code with the google authentication / authy app.",
  2: "Enter the six-digit code from your authenticator app.",
  3: "Your recovery code is important if you lose your two-factor authentication, store it and keep it in a secure location!",
} as const;

interface EnableWizardProps {
  state: TwoFactorCardState;
  dispatch: (event: TwoFactorCardEvent) => void;
  form: UseFormReturn<CodeValues>;
  onVerify: (values: CodeValues) => Promise<void>;
  onFinish: () => void;
  /** Said above the code field, such as a send that got no answer. */
  notice?: ReactNode;
}

function RecoverySentence({ sentence }: { sentence: string }) {
  const copy = () => {
    // No confirmation either way.
    navigator.clipboard?.writeText(sentence).catch(() => {});
  };
  return (
    <div className="flex items-center gap-2">
      <Input readOnly value={sentence} aria-label="Recovery sentence" />
      <Button variant="outline" size="icon" aria-label="Copy" onClick={copy}>
        <Copy />
      </Button>
    </div>
  );
}

/** The three steps of switching two-factor sign-in on; a click outside does not close it. */
export function EnableWizard({ state, dispatch, form, onVerify, onFinish, notice }: EnableWizardProps) {
  const { step, setup } = state;
  const verify = form.handleSubmit(onVerify);
  const content = useRef<HTMLDivElement>(null);
  const shownStep = useRef(step);
  // The button that moved on is gone with its step: the next step's field takes the focus.
  useEffect(() => {
    if (shownStep.current === step) return;
    shownStep.current = step;
    focusFirstField(content.current);
  }, [step]);

  return (
    <Dialog
      open={state.wizardOpen}
      onOpenChange={(open) => {
        if (open) return;
        if (dismissFinishes(state)) onFinish();
        else dispatch({ type: "dismiss" });
      }}
    >
      <DialogContent ref={content} onInteractOutside={(event) => event.preventDefault()}>
        <DialogHeader>
          <DialogTitle>Enable two-factor authentication</DialogTitle>
          <DialogDescription>{STEP_TEXT[step]}</DialogDescription>
        </DialogHeader>
        {step === 1 ? (
          <>
            {setup ? (
              <div className="grid justify-items-center gap-2">
                <img src={setup.twoFactorAuthenticationQrImage} alt="QR code" className="w-2/3" />
                <p className="text-center text-sm text-muted-foreground">
                  Cannot scan the code? Type this:
                  <br />
                  <span data-testid="two-factor-key" className="break-all text-primary">
                    {setup.twoFactorAuthenticationKey}
                  </span>
                </p>
              </div>
            ) : null}
            <DialogFooter>
              <Button variant="outline" onClick={() => dispatch({ type: "cancel" })}>
                Cancel
              </Button>
              <Button className="sm:flex-1" data-autofocus onClick={() => dispatch({ type: "continue" })}>
                Continue
              </Button>
            </DialogFooter>
          </>
        ) : null}
        {step === 2 ? (
          <form noValidate onSubmit={verify} className="grid gap-4">
            {state.codeValid ? null : <CodeRefusedAlert />}
            {notice}
            <CodeField form={form} id="enable-code" />
            <DialogFooter>
              <Button variant="outline" onClick={() => dispatch({ type: "back" })}>
                Back
              </Button>
              <Button type="submit" className="sm:flex-1">
                Verify setup
              </Button>
            </DialogFooter>
          </form>
        ) : null}
        {step === 3 ? (
          <>
            <RecoverySentence sentence={setup?.recoverySentence ?? ""} />
            <DialogFooter>
              <Button className="sm:flex-1" onClick={onFinish}>
                Finish setup
              </Button>
            </DialogFooter>
          </>
        ) : null}
      </DialogContent>
    </Dialog>
  );
}
