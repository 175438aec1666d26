import { useToast } from "./use-toast";
import { Toast, ToastClose, ToastDescription, ToastProvider, ToastTitle, ToastViewport } from "./Toast";

/**
 * Shows the toasts of the store; mounted once, next to the pages. `focusRegion`
 * moves the focus into the region as it mounts, for a keyboard user who had
 * reached the region before this replaced its stand-in.
 */
export function Toaster({ focusRegion = false }: { focusRegion?: boolean }) {
  const { toasts } = useToast();
  return (
    <ToastProvider>
      {/* `key` from the notification adapter is React's own and not passed on */}
      {toasts.map(({ id, title, description, action, key: _key, ...props }) => (
        <Toast key={id} {...props}>
          <div className="grid gap-1">
            {title ? <ToastTitle>{title}</ToastTitle> : null}
            {description ? <ToastDescription>{description}</ToastDescription> : null}
          </div>
          {action}
          <ToastClose />
        </Toast>
      ))}
      <ToastViewport ref={focusRegion ? (viewport) => viewport?.focus() : undefined} />
    </ToastProvider>
  );
}
