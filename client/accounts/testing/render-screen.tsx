import { render } from "@testing-library/react";
import type { ReactElement } from "react";
import { MemoryRouter, Route, Routes, useLocation, useNavigationType } from "react-router";
import { testFrame } from "@/core/testing/test-frame";

/** Where the screen went: the address and how it got there. */
export const where = { path: "", type: "" };

function LocationProbe() {
  const location = useLocation();
  where.path = location.pathname + location.search;
  where.type = useNavigationType();
  return null;
}

/** Renders one account screen on its route, inside the frame with the real providers; notifications are recorded. */
export function renderScreen(route: string, address: string, screen: ReactElement) {
  const frame = testFrame();
  const view = render(
    <frame.wrapper>
      <MemoryRouter initialEntries={[address]}>
        <LocationProbe />
        <Routes>
          <Route path={route} element={screen} />
          <Route path="*" element={<p>elsewhere</p>} />
        </Routes>
      </MemoryRouter>
    </frame.wrapper>,
  );
  return { ...view, frame };
}
