export const UNREACHABLE_TEXT = "Can't reach the Tamiro service. Retrying…";
export const RECONNECTED_TEXT = "Connected to the Tamiro service again.";
