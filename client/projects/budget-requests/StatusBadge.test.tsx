import { render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { StatusBadge } from "./StatusBadge";

describe("the status badge", () => {
  it.each([
    ["pending", "Pending", ["bg-[rgb(239_246_255)]", "text-[rgb(30_64_175)]", "ring-[rgb(37_99_235/0.2)]"]],
    ["approved", "Approved", ["bg-[rgb(240_253_244)]", "text-[rgb(22_101_52)]", "ring-[rgb(22_163_74/0.2)]"]],
    ["rejected", "Rejected", ["bg-[rgb(254_242_242)]", "text-[rgb(153_27_27)]", "ring-[rgb(220_38_38/0.2)]"]],
    ["archived", "archived", ["bg-muted"]],
    ["constructor", "constructor", ["bg-muted"]],
  ])("shows %j as %j in its colours", (status, label, classes) => {
    render(<StatusBadge status={status} />);
    const badge = screen.getByText(label);
    expect(badge.getAttribute("data-slot")).toBe("status-badge");
    expect([...badge.classList]).toEqual(expect.arrayContaining(["text-xs", "font-bold", "ring-1", ...classes]));
  });
});
