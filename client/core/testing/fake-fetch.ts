import { vi } from "vitest";

export interface SentRequest {
  method: string;
  url: string;
  headers: Record<string, string>;
  body: unknown;
  credentials: RequestCredentials | undefined;
}

export type FakeAnswer =
  { status: number; body?: unknown; text?: string; headers?: Record<string, string> } | "no answer";

/**
 * Replaces the global fetch with one that records every request and answers
 * from `answer` (a fixed answer or one chosen per request). For the cases the
 * reference service cannot produce: dropped connections, 500s, exact bodies.
 */
export function fakeFetch(answer: FakeAnswer | ((request: SentRequest) => FakeAnswer) = { status: 200, body: {} }) {
  const sent: SentRequest[] = [];
  const mock = vi.fn(async (url: string, init: RequestInit = {}) => {
    const headers = Object.fromEntries(new Headers(init.headers).entries());
    const request: SentRequest = {
      method: init.method ?? "GET",
      url,
      headers,
      body: typeof init.body === "string" ? JSON.parse(init.body) : undefined,
      credentials: init.credentials,
    };
    sent.push(request);
    const chosen = typeof answer === "function" ? answer(request) : answer;
    if (chosen === "no answer") throw new TypeError("Failed to fetch");
    const text = chosen.text ?? (chosen.body === undefined ? "" : JSON.stringify(chosen.body));
    return new Response(chosen.status === 204 ? null : text, { status: chosen.status, headers: chosen.headers });
  });
  vi.stubGlobal("fetch", mock);
  return { sent, mock };
}
