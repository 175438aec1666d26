import { reportCallOutcome } from "./connection/call-outcomes";
import { refusedCallError, unansweredCallError, type HttpResponse } from "./http-error";
import { SignInStore } from "./sign-in-store";

export interface RequestOptions {
  headers?: Record<string, string>;
  /** Body of a DELETE request. */
  data?: unknown;
}

export interface HttpClient {
  get<T = unknown>(url: string, options?: RequestOptions): Promise<HttpResponse<T>>;
  delete<T = unknown>(url: string, options?: RequestOptions): Promise<HttpResponse<T>>;
  post<T = unknown>(url: string, body?: unknown, options?: RequestOptions): Promise<HttpResponse<T>>;
  put<T = unknown>(url: string, body?: unknown, options?: RequestOptions): Promise<HttpResponse<T>>;
  patch<T = unknown>(url: string, body?: unknown, options?: RequestOptions): Promise<HttpResponse<T>>;
}

type Method = "GET" | "POST" | "PUT" | "PATCH" | "DELETE";

function parseBody(text: string): unknown {
  try {
    return JSON.parse(text);
  } catch {
    return text;
  }
}

function createHttpClient(addHeaders: (headers: Headers) => void): HttpClient {
  async function send<T>(method: Method, url: string, body: unknown, extra: Record<string, string> = {}) {
    const headers = new Headers(extra);
    headers.set("Accept", "application/json, text/plain, */*");
    addHeaders(headers);
    const init: RequestInit = { method, headers, credentials: "omit" };
    if (body !== undefined) {
      headers.set("Content-Type", "application/json");
      init.body = JSON.stringify(body);
    } else {
      headers.delete("Content-Type");
    }

    let answer: Response;
    let text: string;
    try {
      answer = await fetch(url, init);
      text = await answer.text();
    } catch (cause) {
      reportCallOutcome("unanswered");
      throw unansweredCallError(cause);
    }
    reportCallOutcome("answered");
    const response: HttpResponse<T> = {
      status: answer.status,
      data: parseBody(text) as T,
      headers: Object.fromEntries(answer.headers.entries()),
    };
    if (answer.status < 200 || answer.status > 299) throw refusedCallError(response);
    return response;
  }

  return {
    get: (url, options) => send("GET", url, undefined, options?.headers),
    delete: (url, options) => send("DELETE", url, options?.data, options?.headers),
    post: (url, body, options) => send("POST", url, body, options?.headers),
    put: (url, body, options) => send("PUT", url, body, options?.headers),
    patch: (url, body, options) => send("PATCH", url, body, options?.headers),
  };
}

/** Adds nothing of its own: each caller sets the headers it needs. */
export const ApiClient: HttpClient = createHttpClient(() => {});

/** Adds the current organization's id, read at the moment of the call, while one is stored. */
export const TenantClient: HttpClient = createHttpClient((headers) => {
  const tenantId = SignInStore.getTenantId();
  if (tenantId) headers.set("X-TENANT-ID", tenantId);
});

/** A value placed into a URL path as exactly one segment. */
export function pathSegment(value: string | number): string {
  return encodeURIComponent(String(value));
}
