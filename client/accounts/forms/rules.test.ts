import { zodResolver } from "@hookform/resolvers/zod";
import { describe, expect, it } from "vitest";
import type { z } from "zod";
import { changePasswordSchema, forgottenPasswordSchema } from "../password/password-schemas";
import { inviteRegisterSchema, registerSchema } from "../register/register-schema";
import { signInSchema } from "../sign-in/sign-in-schema";
import { onboardingSchema } from "../onboarding/onboarding-schema";
import { EmailRule } from "../email-rule";
import { firstPasswordProblem } from "./password-policy";

describe("EmailRule", () => {
  it.each([
    "user@example.com",
    "USER@EXAMPLE.COM",
    "first.last@sub.example.co",
    "o'brien@example.ie",
    "tag+news@example.com",
    "a_b-c@my-host.example.org",
    "x@a1.io",
  ])("accepts %s", (value) => expect(EmailRule.test(value)).toBe(true));

  it.each([
    ["", "empty"],
    ["user@example", "no dot after the @"],
    [".user@example.com", "starts with a dot"],
    ["us..er@example.com", "two dots in a row"],
    ["user.@example.com", "local part ends with a dot"],
    ["user'@example.com", "local part ends with an apostrophe"],
    ["user@example..com", "two dots in the domain"],
    ["user@-example.com", "label starts with a hyphen"],
    ["user@example.c", "one-letter top-level part"],
    ["user@example.c0m", "digit in the top-level part"],
    ["us er@example.com", "space"],
    ["user@@example.com", "two @"],
    ["user@example.com\n", "trailing new line"],
    ["user@example.com<script>", "markup after the address"],
    ["jürgen@example.com", "letter outside ASCII"],
    ["user@exämple.com", "domain outside ASCII"],
    [" user@example.com", "leading space"],
  ])("rejects %j (%s)", (value) => expect(EmailRule.test(value)).toBe(false));

  it("answers a long hostile value at once", () => {
    expect(EmailRule.test(`${"a.".repeat(5000)}@${"b-".repeat(5000)}`)).toBe(false);
  });
});

describe("PasswordPolicy", () => {
  it.each([
    ["Ab1!efghij", "Password length must be at least 12 characters."],
    [`Ab1!${"cdefghijk".repeat(14)}`, "Password length must not exceed 128 characters."],
    ["abcdefghijkl", "Password must contain at least one uppercase letter."],
    ["ABCDEFGHIJK1", "Password must contain at least one lowercase letter."],
    ["Abcdefghijk!", "Password must contain at least one number."],
    ["Abcdefghijk1", "Password must contain at least one (!?@$)."],
    ["aXaYa1a!aZaa", "Your password cannot contain more than 6 duplicate characters."],
    ["Correct-horse-9!", undefined],
    ["aaaaaaAAAAAA1!", undefined],
    ["ÄÖÜäöü12345!", "Password must contain at least one uppercase letter."],
    ["Ab1!efghijk𝒳", undefined],
    ["Ab1!𝒳𝒳𝒳𝒳", undefined],
    ["Ab1!𝒳𝒳𝒳𝒳𝒳𝒳𝒳", "Your password cannot contain more than 6 duplicate characters."],
    ["Ab1!efghij½", "Password length must be at least 12 characters."],
    // seven different characters that share their first UTF-16 unit
    ["Ab1!𝒜𝒞𝒟𝒢𝒥𝒦𝒩", undefined],
  ])("%j gives %j", (password, message) => expect(firstPasswordProblem(password)).toBe(message));

  it("counts length in UTF-16 units: 4 characters and 4 astral ones make 12", () => {
    expect("Ab1!𝒳𝒳𝒳𝒳".length).toBe(12);
  });
});

/** What the form shows: the first message per field, as the resolver hands it over. */
async function messages<T extends z.ZodType>(schema: T, values: z.input<T>): Promise<Record<string, string>> {
  const result = await zodResolver(schema as never)(values as never, undefined, {
    fields: {},
    shouldUseNativeValidation: false,
    criteriaMode: "firstError",
  });
  return Object.fromEntries(
    Object.entries(result.errors).map(([name, error]) => [
      name,
      String((error as { message?: string } | undefined)?.message),
    ]),
  );
}

const goodPassword = "Correct-horse-9!";
const registration = {
  email: "ada@example.com",
  firstName: "Ada",
  lastName: "Lovelace",
  password: goodPassword,
  acceptedTermsOfService: true,
  cfTurnstileToken: "",
};

describe("field rules in order", () => {
  it.each([
    [
      "all empty",
      { email: "", firstName: "", lastName: "", password: "", acceptedTermsOfService: false },
      {
        email: "Email is required",
        firstName: "First Name is required",
        lastName: "Last Name is required",
        password: "Password length must be at least 12 characters.",
        acceptedTermsOfService: "You must accept the terms of service.",
      },
    ],
    ["a bad address", { email: ".ada@example.com" }, { email: "Invalid email" }],
    [
      "a short password also lacking a digit",
      { password: "abcdefg" },
      { password: "Password length must be at least 12 characters." },
    ],
    [
      "no upper-case letter nor digit",
      { password: "abcdefghijkl!" },
      { password: "Password must contain at least one uppercase letter." },
    ],
    [
      "password equal to the address",
      { email: "Abcdefgh1@ex.com", password: "Abcdefgh1@ex.com" },
      {
        password: "Your password and email cannot be the same value.",
      },
    ],
    [
      "equal, but the policy fails first",
      { email: "abcdefgh1@ex.com", password: "abcdefgh1@ex.com" },
      {
        password: "Password must contain at least one uppercase letter.",
      },
    ],
    [
      "equal while another field fails",
      { email: "Abcdefgh1@ex.com", password: "Abcdefgh1@ex.com", firstName: "" },
      {
        firstName: "First Name is required",
        password: "Your password and email cannot be the same value.",
      },
    ],
    ["all good", {}, {}],
  ])("registration, %s", async (_, change, expected) => {
    expect(await messages(registerSchema, { ...registration, ...change })).toEqual(expected);
  });

  it("the invitation form names the empty names in sentence case", async () => {
    expect(
      await messages(inviteRegisterSchema, { ...registration, firstName: "", lastName: "", inviteCode: "c" }),
    ).toEqual({
      firstName: "First name is required",
      lastName: "Last name is required",
    });
  });

  it.each([
    [
      "all empty",
      { email: "", password: "" },
      { email: "Email is required", password: "Password length must be at least 12 characters." },
    ],
    ["a bad address", { email: "ada@example", password: goodPassword }, { email: "Invalid email" }],
    [
      "no special character",
      { email: "ada@example.com", password: "Abcdefghijk1" },
      { password: "Password must contain at least one (!?@$)." },
    ],
    [
      "password equal to the address",
      { email: "Abcdefgh1@ex.com", password: "Abcdefgh1@ex.com" },
      {
        password: "Your password and email cannot be the same value.",
      },
    ],
  ])("change password, %s", async (_, values, expected) => {
    expect(await messages(changePasswordSchema, { ...values, passwordResetCode: "code" })).toEqual(expected);
  });

  it.each([
    [
      signInSchema,
      { email: "", password: "", cfTurnstileToken: "", oneTimePassword: "" },
      { email: "Invalid email", password: "Password is required" },
    ],
    [signInSchema, { email: "a@b.co", password: "x", cfTurnstileToken: "", oneTimePassword: "" }, {}],
    [forgottenPasswordSchema, { email: "", cfTurnstileToken: "" }, { email: "Invalid email" }],
    [
      onboardingSchema,
      { organizationName: "", cfTurnstileToken: "" },
      { organizationName: "Organization Name is required" },
    ],
  ] as const)("single-rule forms: %#", async (schema, values, expected) => {
    expect(await messages(schema, values as never)).toEqual(expected);
  });
});
