import { createServer, type Plugin } from "vite";

const ROOT_ELEMENT = '<div id="root"></div>';
// The typeface's Latin file: the start page's text needs it for its first paint.
const FIRST_FONT = /assets\/inter-latin-opsz-normal-[\w-]+\.woff2$/;

/**
 * Writes the client's first screens into the built start page (see
 * client/app/start-page/render-start-pages.tsx), rendered through a server of
 * the same configuration, so the window can draw them before any script runs.
 */
export function startPages(configFile: string): Plugin {
  let mode = "production";
  return {
    name: "tamiro-start-pages",
    apply: "build",
    configResolved(config) {
      mode = config.mode;
    },
    async transformIndexHtml(html, context) {
      if (!html.includes(ROOT_ELEMENT) || !context.path.endsWith("/index.html")) return html;
      const server = await createServer({
        configFile,
        mode,
        logLevel: "error",
        appType: "custom",
        server: { middlewareMode: true, hmr: false, ws: false },
      });
      try {
        const module = (await server.ssrLoadModule("/client/app/start-page/render-start-pages.tsx")) as {
          renderStartPages: () => Promise<string>;
        };
        const font = Object.keys(context.bundle ?? {}).find((name) => FIRST_FONT.test(name));
        const preload = font ? `<link rel="preload" as="font" type="font/woff2" crossorigin href="/${font}">` : "";
        return html
          .replace("</title>", `</title>${preload}`)
          .replace(ROOT_ELEMENT, ROOT_ELEMENT + (await module.renderStartPages()));
      } finally {
        await server.close();
      }
    },
  };
}
