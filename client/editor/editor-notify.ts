/** A notification the editor asks its host screen to show (the screen routes it to its toasts). */
export interface EditorNotification {
  title: string;
  description: string;
  variant: "default" | "destructive";
}

export type EditorNotify = (notification: EditorNotification) => void;
