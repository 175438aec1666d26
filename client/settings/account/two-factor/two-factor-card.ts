/** The body of GET /account/2fa/setup. */
export interface TwoFactorSetup {
  twoFactorAuthenticationQrImage: string;
  twoFactorAuthenticationKey: string;
  recoverySentence: string;
}

export type WizardStep = 1 | 2 | 3;

export interface TwoFactorCardState {
  wizardOpen: boolean;
  step: WizardStep;
  /** The last set-up data received; its secret is the one the user scans. */
  setup: TwoFactorSetup | null;
  /** False after a refused code, until the card is reset. */
  codeValid: boolean;
  disableOpen: boolean;
}

export type TwoFactorCardEvent =
  | { type: "open-wizard" }
  | { type: "setup-arrived"; setup: TwoFactorSetup }
  | { type: "continue" }
  | { type: "back" }
  | { type: "cancel" }
  | { type: "dismiss" }
  | { type: "code-refused" }
  | { type: "verified" }
  | { type: "open-disable" }
  | { type: "close-disable" }
  | { type: "reset" };

export const initialCard: TwoFactorCardState = {
  wizardOpen: false,
  step: 1,
  setup: null,
  codeValid: true,
  disableOpen: false,
};

/**
 * Opening the wizard asks for set-up data only while none is held: a new request
 * would replace the secret the user has already scanned.
 */
export const needsSetup = (state: TwoFactorCardState): boolean => state.setup === null;

/**
 * Escape (or the close button) ends the wizard like "Finish setup" once its last
 * step shows: the code is already active and its recovery sentence was shown.
 * Before that the wizard keeps its step and set-up data for the next "Enable".
 */
export const dismissFinishes = (state: TwoFactorCardState): boolean => state.step === 3;

export function twoFactorCard(state: TwoFactorCardState, event: TwoFactorCardEvent): TwoFactorCardState {
  switch (event.type) {
    case "open-wizard":
      return { ...state, wizardOpen: true };
    case "setup-arrived":
      return { ...state, setup: event.setup };
    case "continue":
      return state.step === 1 ? { ...state, step: 2 } : state;
    case "back":
      return state.step === 2 ? { ...state, step: 1 } : state;
    case "cancel":
      return { ...state, wizardOpen: false, step: 1 };
    case "dismiss":
      return dismissFinishes(state) ? initialCard : { ...state, wizardOpen: false };
    case "code-refused":
      return { ...state, codeValid: false };
    case "verified":
      return state.step === 2 ? { ...state, step: 3 } : state;
    case "open-disable":
      return { ...state, disableOpen: true };
    case "close-disable":
      return { ...state, disableOpen: false };
    case "reset":
      return initialCard;
  }
}
