import { act, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { AccessControlProvider } from "@/core/access-control-provider";
import { AuthProvider } from "@/core/auth-provider";
import { DataProvider } from "@/core/data-provider";
import { fakeFetch } from "@/core/testing/fake-fetch";
import { FrameProvider } from "@/core/data/FrameProvider";
import { useCreate } from "@/core/data/use-create";
import { NotificationAdapter } from "./notification-adapter";
import { Toaster } from "./Toaster";
import { dispatch } from "./toast-store";

function CreateButton() {
  const create = useCreate();
  return (
    <button type="button" onClick={() => create.mutate({ resource: "projects", values: { name: "P" } })}>
      Create
    </button>
  );
}

function App() {
  return (
    <>
      <FrameProvider
        dataProvider={DataProvider}
        authProvider={AuthProvider}
        accessControlProvider={AccessControlProvider}
        notificationProvider={NotificationAdapter}
      >
        <CreateButton />
      </FrameProvider>
      <Toaster />
    </>
  );
}

beforeEach(() => vi.spyOn(console, "error").mockImplementation(() => {}));
afterEach(() => {
  vi.unstubAllGlobals();
  act(() => dispatch({ type: "REMOVE_TOAST" }));
});

describe("the frame's notifications on screen", () => {
  it.each([
    [{ status: 201, body: { id: 1 } }, "Successfully created project", "Success"],
    [
      { status: 403, body: { message: "You may not create projects" } },
      "There was an error creating project (status code: 403)",
      "You may not create projects",
    ],
  ] as const)("a create answered %j shows its toast", async (answer, title, description) => {
    fakeFetch(answer);
    render(<App />);
    act(() => screen.getByRole("button", { name: "Create" }).click());
    expect(await screen.findByText(title)).toBeVisible();
    expect(screen.getByText(description)).toBeVisible();
  });
});
