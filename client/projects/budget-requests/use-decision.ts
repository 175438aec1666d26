import { useState } from "react";
import { useQueryClient } from "@tanstack/react-query";
import { dataKeys } from "@/core/data/query-keys";
import { useCustomMutation } from "@/core/data/use-custom-mutation";
import { ServiceBaseUrl } from "@/core/settings";

export type Decision = "approve" | "reject";

const SUCCESS: Record<Decision, string> = { approve: "Successfully approved", reject: "Successfully rejected" };

/**
 * Approves or rejects a request, then reads it again. `deciding` holds from the
 * click until the new status has arrived, so a second click cannot send a second
 * decision (which the service would refuse, hiding the first one's success).
 */
export function useDecision(id: string) {
  const queryClient = useQueryClient();
  const send = useCustomMutation();
  const [deciding, setDeciding] = useState(false);

  const decide = async (decision: Decision) => {
    if (deciding) return;
    setDeciding(true);
    try {
      await send.mutateAsync({
        url: `${ServiceBaseUrl}/budget-requests/${encodeURIComponent(id)}/${decision}`,
        method: "put",
        values: {},
        successNotification: { message: SUCCESS[decision] },
        errorNotification: { message: `Unable to ${decision} budget request` },
      });
      await Promise.all([
        queryClient.invalidateQueries({ queryKey: dataKeys.one("budget-requests", id) }),
        queryClient.invalidateQueries({ queryKey: dataKeys.lists("budget-requests") }),
      ]);
    } catch {
      // shown by the failure notification; the request stays as it was
    } finally {
      setDeciding(false);
    }
  };
  return { decide, deciding };
}
