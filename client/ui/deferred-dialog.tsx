import { lazy, Suspense, useState, type ComponentType, type ReactNode } from "react";
import { Slot } from "radix-ui";

/** What a dialog must accept to be deferred: an optional trigger, or its open state from outside. */
export interface DeferredDialogProps {
  trigger?: ReactNode;
  open?: boolean;
  onOpenChange?: (open: boolean) => void;
}

/**
 * A dialog whose code loads when it first opens: before that only its trigger
 * is there. The first press of the trigger loads the dialog and opens it; from
 * then on the loaded dialog, trigger and all, takes over as it is.
 */
export function deferredDialog<Props extends DeferredDialogProps>(load: () => Promise<ComponentType<Props>>) {
  const Loaded = lazy(async () => ({ default: await load() }));
  return function DeferredDialog(props: Props) {
    const [ownOpen, setOwnOpen] = useState(false);
    const isOpen = props.open ?? ownOpen;
    const [wanted, setWanted] = useState(isOpen);
    if (isOpen && !wanted) setWanted(true);

    const changeOpen = (next: boolean) => {
      setOwnOpen(next);
      props.onOpenChange?.(next);
    };
    if (!wanted) return props.trigger ? <Slot.Root onClick={() => changeOpen(true)}>{props.trigger}</Slot.Root> : null;
    return (
      <Suspense fallback={props.trigger ?? null}>
        <Loaded {...props} open={isOpen} onOpenChange={changeOpen} />
      </Suspense>
    );
  };
}
