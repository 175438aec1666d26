import { act, render, screen } from "@testing-library/react";
import { notifyManager } from "@tanstack/react-query";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useCreate } from "@/core/data/use-create";
import { useList } from "@/core/data/use-list";
import { ServiceBaseUrl } from "@/core/settings";
import { fakeFetch, type FakeAnswer, type SentRequest } from "@/core/testing/fake-fetch";
import { testFrame } from "@/core/testing/test-frame";
import { ServiceBanner } from "./ServiceBanner";
import { UNREACHABLE_TEXT } from "./service-texts";

async function tick(ms = 0): Promise<void> {
  await act(() => vi.advanceTimersByTimeAsync(ms));
  for (let i = 0; i < 5; i++) await act(() => new Promise<void>((resolve) => setImmediate(resolve)));
}

const paths = (sent: SentRequest[]) => sent.map((r) => `${r.method} ${r.url.slice(ServiceBaseUrl.length)}`);

function ProjectCount({ create }: { create: boolean }) {
  const list = useList({ resource: "projects" });
  const write = useCreate();
  return (
    <>
      <p>{list.data ? `${list.data.total} projects` : "waiting"}</p>
      {create ? (
        <button type="button" onClick={() => write.mutate({ resource: "projects", values: { title: "Roof" } })}>
          Create
        </button>
      ) : null}
    </>
  );
}

function openScreen(failure: FakeAnswer, fails: (request: SentRequest) => boolean) {
  let down = true;
  const { sent } = fakeFetch((request) => {
    if (down && fails(request)) return failure;
    if (request.method === "POST") return { status: 200, body: { id: 1 } };
    if (request.url.endsWith("/account/info")) return { status: 401, body: {} };
    return { status: 200, body: { data: [{ id: 1 }, { id: 2 }], totalRecords: 2 } };
  });
  const frame = testFrame();
  render(
    <frame.wrapper>
      <ServiceBanner />
      <ProjectCount create />
    </frame.wrapper>,
  );
  return { frame, sent, recover: () => (down = false) };
}

const banner = () => screen.queryByText(UNREACHABLE_TEXT, { selector: "span" });
const refused = (status: number): FakeAnswer => ({ status, body: { message: `Refused with ${status}` } });

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "setInterval", "clearInterval", "Date"] });
  notifyManager.setScheduler(queueMicrotask);
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  notifyManager.setScheduler((callback) => setTimeout(callback, 0));
  vi.useRealTimers();
});

describe("what a failure shows", () => {
  const everyCall = () => true;
  it.each([
    ["no answer", "no answer" as FakeAnswer, { banner: true, read: [] }],
    ["401", refused(401), { banner: false, read: [["Error (status code: 401)", "Refused with 401"]] }],
    ["403", refused(403), { banner: false, read: [["Error (status code: 403)", "Refused with 403"]] }],
    ["404", refused(404), { banner: false, read: [["Error (status code: 404)", "Refused with 404"]] }],
    ["500", refused(500), { banner: false, read: [["Error (status code: 500)", "Refused with 500"]] }],
  ])("a read with %s", async (_, failure, expected) => {
    const { frame } = openScreen(failure, everyCall);
    await tick(8000); // past the last retry of an answered failure
    expect(Boolean(banner())).toBe(expected.banner);
    expect(frame.shown()).toEqual(expected.read);
    expect(screen.getByText("waiting")).toBeInTheDocument();
  });

  it.each([
    ["no answer", "no answer" as FakeAnswer, true, "Can't reach the Tamiro service"],
    ["401", refused(401), false, "There was an error creating project (status code: 401)"],
    ["403", refused(403), false, "There was an error creating project (status code: 403)"],
    ["404", refused(404), false, "There was an error creating project (status code: 404)"],
    ["500", refused(500), false, "There was an error creating project (status code: 500)"],
  ])("a write with %s", async (_, failure, withBanner, title) => {
    const { frame, sent } = openScreen(failure, (request) => request.method === "POST");
    await tick();
    act(() => screen.getByRole("button", { name: "Create" }).click());
    await tick();
    expect(Boolean(banner())).toBe(withBanner);
    // The first check is answered (only writes fail here): the banner goes, the write is not sent again.
    await tick(60_000);
    expect(banner()).toBeNull();
    expect(frame.shown().map(([message]) => message)).toEqual([title]);
    expect(paths(sent).filter((p) => p.startsWith("POST"))).toEqual(["POST /projects"]);
  });
});

describe("the way back", () => {
  it("checks on the back-off, goes when the service answers and reads what is on screen again", async () => {
    const { frame, sent, recover } = openScreen("no answer", () => true);
    await tick(100);
    expect(banner()).not.toBeNull();
    expect(screen.getByText("Next try in 1 s")).toBeInTheDocument();
    await tick(1000 + 2000 + 4000);
    expect(paths(sent).filter((p) => p === "GET /account/info")).toHaveLength(3);
    expect(screen.getByText("Next try in 8 s")).toBeInTheDocument();

    recover();
    act(() => screen.getByRole("button", { name: "Retry now" }).click());
    await tick();
    expect(banner()).toBeNull();
    expect(screen.getByText("2 projects")).toBeInTheDocument();
    expect(screen.getByRole("status")).toHaveTextContent("Connected to the Tamiro service again.");
    expect(frame.open).not.toHaveBeenCalled();
  });
});
