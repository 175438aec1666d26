import { useCallback } from "react";
import { useFrame } from "@/core/data/FrameProvider";
import type { EditorNotify } from "@/editor/editor-notify";

/** Sends the editor's notifications (refused pictures, picture actions) through the frame's notifications. */
export function useEditorNotify(): EditorNotify {
  const { notificationProvider } = useFrame();
  return useCallback(
    ({ title, description, variant }) =>
      notificationProvider.open({
        message: title,
        description,
        type: variant === "destructive" ? "error" : "success",
      }),
    [notificationProvider],
  );
}
