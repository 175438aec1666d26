// The password rules of registration and password change, in the order in
// which a field reports them: only the first failing rule's message shows.
// Lengths count UTF-16 code units; repeats count code points; only the ASCII
// letters and digits satisfy the character-class rules.
const MAX_REPEATS = 6;

function mostRepeats(password: string): number {
  const counts = new Map<string, number>();
  let most = 0;
  for (const character of password) {
    const count = (counts.get(character) ?? 0) + 1;
    counts.set(character, count);
    most = Math.max(most, count);
  }
  return most;
}

export const PasswordPolicy: readonly { message: string; holds: (password: string) => boolean }[] = [
  { message: "Password length must be at least 12 characters.", holds: (p) => p.length >= 12 },
  { message: "Password length must not exceed 128 characters.", holds: (p) => p.length <= 128 },
  { message: "Password must contain at least one uppercase letter.", holds: (p) => /[A-Z]/.test(p) },
  { message: "Password must contain at least one lowercase letter.", holds: (p) => /[a-z]/.test(p) },
  { message: "Password must contain at least one number.", holds: (p) => /[0-9]/.test(p) },
  { message: "Password must contain at least one (!?@$).", holds: (p) => /[!?@$]/.test(p) },
  {
    message: "Your password cannot contain more than 6 duplicate characters.",
    holds: (p) => mostRepeats(p) <= MAX_REPEATS,
  },
];

/** The message of the first rule the password breaks, or undefined when it keeps them all. */
export function firstPasswordProblem(password: string): string | undefined {
  return PasswordPolicy.find((rule) => !rule.holds(password))?.message;
}

export const PASSWORD_EQUALS_EMAIL = "Your password and email cannot be the same value.";
