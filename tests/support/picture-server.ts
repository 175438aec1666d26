import { createServer, type IncomingHttpHeaders } from "node:http";
import type { AddressInfo } from "node:net";

// A one-pixel PNG.
export const PIXEL_PNG = Buffer.from(
  "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==",
  "base64",
);

export interface PictureServer {
  /** its address, on loopback: "http://127.0.0.1:<port>" */
  origin: string;
  /** "127.0.0.1:<port>", as a picture block names it */
  host: string;
  /** the headers of every request, in arrival order */
  requests: IncomingHttpHeaders[];
  /** the most requests it was answering at the same time */
  mostAtOnce: () => number;
  stop: () => Promise<void>;
}

/**
 * An outside picture server on loopback: answers every path with a one-pixel PNG after
 * `delayMs`, to any origin, and records what it was asked.
 */
export async function startPictureServer(delayMs = 0): Promise<PictureServer> {
  const requests: IncomingHttpHeaders[] = [];
  let running = 0;
  let most = 0;
  const server = createServer((request, response) => {
    requests.push(request.headers);
    most = Math.max(most, ++running);
    setTimeout(() => {
      running -= 1;
      response.writeHead(200, { "Content-Type": "image/png", "Access-Control-Allow-Origin": "*" });
      response.end(PIXEL_PNG);
    }, delayMs);
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address() as AddressInfo;
  return {
    origin: `http://127.0.0.1:${port}`,
    host: `127.0.0.1:${port}`,
    requests,
    mostAtOnce: () => most,
    stop: () => {
      server.closeAllConnections();
      return new Promise<void>((resolve) => server.close(() => resolve()));
    },
  };
}
