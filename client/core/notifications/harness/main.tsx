// Test page for the Toaster in a real browser (e2e builds only): a page with
// content under the viewport and a window hook to raise notifications.
import { createRoot } from "react-dom/client";
import { NotificationAdapter, type OpenNotificationParams } from "@/core/notifications/notification-adapter";
import { Toaster } from "@/core/notifications/Toaster";
import { getToastState, toast, type ToastFields } from "@/core/notifications/toast-store";

declare global {
  interface Window {
    toasterHarness: {
      toast: (fields: ToastFields) => string;
      notify: (params: OpenNotificationParams) => void;
      openStates: () => boolean[];
    };
  }
}

window.toasterHarness = {
  toast: (fields) => toast(fields).id,
  notify: (params) => NotificationAdapter.open(params),
  openStates: () => getToastState().toasts.map((t) => t.open),
};

function HarnessPage() {
  return (
    <main className="p-8">
      <h1 className="text-lg font-semibold">Toaster harness</h1>
      <button type="button" className="mt-4 rounded border px-3 py-1" id="outside">
        Outside
      </button>
      <Toaster />
    </main>
  );
}

createRoot(document.getElementById("root")!).render(<HarnessPage />);
