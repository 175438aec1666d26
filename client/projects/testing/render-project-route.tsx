import { render } from "@testing-library/react";
import type { ReactElement } from "react";
import { MemoryRouter, Route, Routes } from "react-router";
import { testFrame } from "@/core/testing/test-frame";
import { TooltipProvider } from "@/ui/Tooltip";
import { SidebarProvider } from "@/ui/sidebar/SidebarProvider";

/**
 * Renders a projects screen on its route inside the frame with the real
 * providers; notifications are recorded and failed reads are not retried.
 * Several addresses make a history whose last entry is shown; `elsewhere` is
 * what every other address shows.
 */
export function renderProjectRoute(
  route: string,
  address: string | string[],
  screen: ReactElement,
  elsewhere: ReactElement = <p>elsewhere</p>,
) {
  const frame = testFrame();
  frame.queryClient.setDefaultOptions({ queries: { ...frame.queryClient.getDefaultOptions().queries, retry: false } });
  const view = render(
    <frame.wrapper>
      <MemoryRouter initialEntries={typeof address === "string" ? [address] : address}>
        <TooltipProvider>
          <SidebarProvider>
            <Routes>
              <Route path={route} element={screen} />
              <Route path="*" element={elsewhere} />
            </Routes>
          </SidebarProvider>
        </TooltipProvider>
      </MemoryRouter>
    </frame.wrapper>,
  );
  return { ...view, frame };
}
