import { describe, expect, it } from "vitest";
import {
  initialCard,
  needsSetup,
  twoFactorCard,
  type TwoFactorCardEvent,
  type TwoFactorCardState,
  type TwoFactorSetup,
} from "./two-factor-card";

const setup: TwoFactorSetup = {
  twoFactorAuthenticationQrImage: "data:image/png;base64,AAAA",
  twoFactorAuthenticationKey: "JBSWY3DPEHPK3PXP",
  recoverySentence: "apple banana cherry",
};

const run = (events: TwoFactorCardEvent["type"][], from: TwoFactorCardState = initialCard) =>
  events.reduce(
    (state, type) =>
      twoFactorCard(state, type === "setup-arrived" ? { type, setup } : ({ type } as TwoFactorCardEvent)),
    from,
  );

const atStep = {
  1: run(["open-wizard", "setup-arrived"]),
  2: run(["open-wizard", "setup-arrived", "continue"]),
  3: run(["open-wizard", "setup-arrived", "continue", "verified"]),
};

describe("two-factor card", () => {
  it.each([
    // step, event, open afterwards, step afterwards, set-up data kept, code valid
    [1, "dismiss", false, 1, true, true],
    [2, "dismiss", false, 2, true, true],
    [3, "dismiss", false, 1, false, true],
    [1, "cancel", false, 1, true, true],
    [2, "back", true, 1, true, true],
    [1, "back", true, 1, true, true],
    [2, "code-refused", true, 2, true, false],
    [2, "verified", true, 3, true, true],
    [1, "continue", true, 2, true, true],
    [3, "reset", false, 1, false, true],
  ] as const)("at step %s, %s leaves it open %s at step %s", (step, event, open, stepAfter, kept, codeValid) => {
    const after = run([event], atStep[step]);
    expect(after).toMatchObject({ wizardOpen: open, step: stepAfter, codeValid });
    expect(after.setup !== null).toBe(kept);
  });

  it.each([
    ["the first opening", [], true],
    [
      "a reopening after Escape at step 2, with the scanned secret held",
      ["open-wizard", "setup-arrived", "continue", "dismiss"],
      false,
    ],
    ["a reopening after a failed set-up read", ["open-wizard", "dismiss"], true],
    ["an opening after the wizard finished", ["open-wizard", "setup-arrived", "continue", "verified", "dismiss"], true],
  ] as const)("asks for set-up data on %s: %s", (_name, events, asks) => {
    const state = run([...events]);
    expect(needsSetup(state)).toBe(asks);
    expect(run(["open-wizard"], state)).toMatchObject({ wizardOpen: true, step: state.step });
  });

  it("keeps a refused code's alert through the disable dialog until the card is reset", () => {
    const refused = run(["open-disable", "code-refused", "close-disable", "open-disable"]);
    expect(refused).toMatchObject({ disableOpen: true, codeValid: false });
    expect(run(["reset"], refused)).toEqual(initialCard);
  });
});
