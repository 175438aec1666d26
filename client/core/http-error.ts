/** A successful or refused answer of the service, as the HTTP clients hand it on. */
export interface HttpResponse<T = unknown> {
  status: number;
  /** The body: parsed JSON when it is JSON text, otherwise the text as received. */
  data: T;
  /** Response headers, names in lower case. */
  headers: Record<string, string>;
}

/**
 * The failure record every service call rejects with. `message`, `statusCode`
 * and `response` are all absent when no answer came at all.
 */
export interface HttpError {
  readonly isHttpError: true;
  /** The transport's own description of the failure; nothing in the client reads it. */
  name: string;
  code: "ERR_BAD_REQUEST" | "ERR_BAD_RESPONSE" | "ERR_NETWORK";
  message?: string;
  statusCode?: number;
  response?: HttpResponse;
  cause?: unknown;
}

export function isHttpError(value: unknown): value is HttpError {
  return typeof value === "object" && value !== null && (value as HttpError).isHttpError === true;
}

/** True for a call that got no answer at all: the service could not be reached. */
export function isUnansweredCall(error: unknown): boolean {
  return isHttpError(error) && error.statusCode === undefined;
}

export function refusedCallError(response: HttpResponse): HttpError {
  const error: HttpError = {
    isHttpError: true,
    name: "HttpError",
    code: response.status >= 500 ? "ERR_BAD_RESPONSE" : "ERR_BAD_REQUEST",
    statusCode: response.status,
    response,
  };
  const message = bodyField(response.data, "message");
  if (typeof message === "string") error.message = message;
  return error;
}

export function unansweredCallError(cause: unknown): HttpError {
  return { isHttpError: true, name: "HttpError", code: "ERR_NETWORK", cause };
}

/** A field of a JSON object body, or undefined for any other body. */
export function bodyField(data: unknown, field: string): unknown {
  if (typeof data !== "object" || data === null || Array.isArray(data)) return undefined;
  return (data as Record<string, unknown>)[field];
}
