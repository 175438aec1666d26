// An e-mail address as every account form accepts it. The local part may not
// start with a dot and must end with a letter, digit, "_", "+" or "-"; no two
// dots in a row anywhere; labels after the "@" start with a letter or digit;
// a top-level part of at least two letters ends the value.
const EMAIL_PATTERN = /^(?!\.)(?!.*\.\.)([A-Z0-9_'+\-.]*)[A-Z0-9_+-]@([A-Z0-9][A-Z0-9-]*\.)+[A-Z]{2,}$/i;

export const EmailRule = {
  pattern: EMAIL_PATTERN,
  message: "Invalid email",
  test: (value: string): boolean => EMAIL_PATTERN.test(value),
};
