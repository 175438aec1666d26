export interface ServiceClient {
  url: string;
  call<T>(method: string, path: string, body?: unknown, headers?: Record<string, string>): Promise<T>;
}

/** JSON calls to the service at `url`; an answer other than 2xx throws with its text. */
export function serviceClient(url: string): ServiceClient {
  async function call<T>(
    method: string,
    path: string,
    body?: unknown,
    headers: Record<string, string> = {},
  ): Promise<T> {
    const answer = await fetch(`${url}${path}`, {
      method,
      headers: { "Content-Type": "application/json", ...headers },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const text = await answer.text();
    if (!answer.ok) throw new Error(`${method} ${path} answered ${answer.status}: ${text}`);
    return (text ? JSON.parse(text) : {}) as T;
  }
  return { url, call };
}

/** The link of the newest message the service wrote to the address (its outbox, with `--dev`). */
export async function mailedLink(service: ServiceClient, to: string): Promise<string> {
  const { data } = await service.call<{ data: { link: string; sentAt: string }[] }>(
    "GET",
    `/dev/outbox?to=${encodeURIComponent(to)}`,
  );
  const newest = [...data].sort((a, b) => a.sentAt.localeCompare(b.sentAt)).at(-1);
  if (!newest) throw new Error(`No mail to ${to}`);
  return newest.link;
}
