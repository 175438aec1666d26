import { StrictMode } from "react";
import { renderToString } from "react-dom/server";
import { StaticRouter } from "react-router";
import { AppTree } from "@/app/AppRoot";
import { SignInPage } from "@/app/routes/LazyPages";
import { primeLaunchLinks } from "@/core/deep-links/DeepLinkListener";
import { documentTitle } from "@/core/navigation/document-title";
import { ResourceTable } from "@/core/resources/resource-table";
import { createFrameQueryClient } from "@/core/data/query-client";
import { FIRST_SCREEN_MARK } from "@/core/startup/first-screen";
import { OPENED_AT_STATE } from "@/core/startup/opened-at";
import { chooseStartPage, type StartPageNames } from "./choose-start-page";

const START_PAGE_NAMES: StartPageNames = { firstScreenMark: FIRST_SCREEN_MARK, openedAtState: OPENED_AT_STATE };

/** Local storage holding `items` only, for a render outside any page. */
function storageWith(items: Record<string, string>): Storage {
  const map = new Map(Object.entries(items));
  return {
    get length() {
      return map.size;
    },
    key: (index) => [...map.keys()][index] ?? null,
    getItem: (key) => map.get(key) ?? null,
    setItem: (key, value) => void map.set(key, value),
    removeItem: (key) => void map.delete(key),
    clear: () => map.clear(),
  };
}

/** The whole client's first render at `location` with `storage` as the page's local storage. */
function firstRender(location: string, storage: Storage): string {
  const global = globalThis as { localStorage?: Storage };
  const before = global.localStorage;
  global.localStorage = storage;
  const queryClient = createFrameQueryClient();
  try {
    return renderToString(
      <StrictMode>
        <AppTree
          router={(children) => <StaticRouter location={location}>{children}</StaticRouter>}
          queryClient={queryClient}
        />
      </StrictMode>,
    );
  } finally {
    global.localStorage = before;
    // Its queries' clean-up timers would keep the build's process alive for minutes.
    queryClient.clear();
  }
}

/** A template holding `html`, with the document title of the page at `location`. */
function startTemplate(id: string, location: string, html: string): string {
  const title = documentTitle(ResourceTable, location).replaceAll("&", "&amp;").replaceAll('"', "&quot;");
  return `<template id="${id}" data-title="${title}">${html}</template>`;
}

/**
 * What the build writes into the start page after the app's container: the
 * client's first render for a signed-out start (the sign-in form, which the
 * script then hydrates) and for a signed-in one (the signed-in frame's outline
 * while the sign-in check is on the way, which the script's first render
 * replaces with the same), each in a template with its page's title, and
 * the inline script that picks one before the first paint.
 */
export async function renderStartPages(): Promise<string> {
  await SignInPage.preload();
  // A start without a deep link: the kind the start page is drawn for.
  primeLaunchLinks([]);
  const signIn = firstRender("/login", storageWith({}));
  const signedIn = firstRender("/projects", storageWith({ token: "stored" }));
  return (
    startTemplate("start-sign-in", "/login", signIn) +
    startTemplate("start-signed-in", "/projects", signedIn) +
    `<script>(${chooseStartPage.toString()})(window, ${JSON.stringify(START_PAGE_NAMES)});</script>`
  );
}
