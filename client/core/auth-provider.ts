import { ApiClient, pathSegment } from "./api-client";
import type { AuthProviderShape, AuthResult, Identity } from "./auth-types";
import { bodyField, isHttpError, isUnansweredCall } from "./http-error";
import { openUrl } from "./host-bridge";
import { ServiceBaseUrl } from "./settings";
import { bearerToken, SignInStore } from "./sign-in-store";

const SOMETHING_WENT_WRONG = "Something went wrong, please try again.";
/** Said instead of a refusal's texts when the service gave no answer at all. */
export const SERVICE_UNREACHABLE = "Can't reach the Tamiro service. Check your connection and try again.";
const VALIDATION_LEAD = "Validation failed for the following reason(s): ";

function failureBody(error: unknown): unknown {
  return isHttpError(error) ? error.response?.data : undefined;
}

/** The description of a refused registration or password change. */
export function accountFailureMessage(error: unknown): string {
  if (isUnansweredCall(error)) return SERVICE_UNREACHABLE;
  const body = failureBody(error);
  const reasons = bodyField(body, "errors");
  if (Array.isArray(reasons) && reasons.length > 0) {
    return `${VALIDATION_LEAD}\n\n${reasons.map(String).join("\n")}`;
  }
  if (bodyField(body, "title") !== undefined) {
    const detail = bodyField(body, "detail");
    return typeof detail === "string" && detail ? detail : SOMETHING_WENT_WRONG;
  }
  return SOMETHING_WENT_WRONG;
}

function loginFailure(error: unknown): AuthResult {
  const body = failureBody(error);
  if (
    isHttpError(error) &&
    error.response?.status === 401 &&
    bodyField(body, "title") === "User.MissingOneTimePassword"
  ) {
    return { success: false, missingRequiredTwoFactorAuthentication: true };
  }
  const detail = bodyField(body, "detail");
  const name = isUnansweredCall(error) ? SERVICE_UNREACHABLE : typeof detail === "string" ? detail : undefined;
  return { success: false, error: { name, message: "Failed to login." } };
}

export const AuthProvider: AuthProviderShape = {
  async login({ email, password, oneTimePassword, cfTurnstileToken, providerName }) {
    try {
      if (providerName === "google") {
        const { data } = await ApiClient.get(`${ServiceBaseUrl}/account/login/google`);
        const redirectUrl = bodyField(data, "redirectUrl");
        if (typeof redirectUrl !== "string") throw new Error("The service gave no sign-in address");
        // Only a sign-in this window opened may hand a token back (see LoginCallbackPage).
        SignInStore.markBrowserSignInStarted();
        await openUrl(redirectUrl);
      } else {
        const { data } = await ApiClient.post(`${ServiceBaseUrl}/account/login`, {
          email,
          password,
          oneTimePassword: oneTimePassword ? oneTimePassword : null,
          cfTurnstileToken,
        });
        const accessToken = bodyField(data, "accessToken");
        if (typeof accessToken !== "string") throw new Error("The service gave no access token");
        SignInStore.setToken(accessToken);
      }
      return { success: true, redirectTo: "/" };
    } catch (error) {
      return loginFailure(error);
    }
  },

  async register({ email, password, firstName, lastName, acceptedTermsOfService, cfTurnstileToken, inviteCode }) {
    const path = inviteCode ? `/account/register/invite/${pathSegment(inviteCode)}` : "/account/register";
    try {
      await ApiClient.post(`${ServiceBaseUrl}${path}`, {
        email,
        password,
        firstName,
        lastName,
        acceptedTermsOfService,
        cfTurnstileToken,
      });
      return {
        success: true,
        redirectTo: "/login",
        successNotification: { message: "Registration Successful", description: "You have successfully registered." },
      };
    } catch (error) {
      return { success: false, error: { name: "Failed to register", message: accountFailureMessage(error) } };
    }
  },

  async logout() {
    try {
      SignInStore.clearSignIn();
      return { success: true, redirectTo: "/login" };
    } catch {
      return { success: false };
    }
  },

  async forgotPassword({ email, cfTurnstileToken }) {
    try {
      await ApiClient.post(`${ServiceBaseUrl}/account/forgotten-password`, { email, cfTurnstileToken });
      return {
        success: true,
        redirectTo: "/login",
        successNotification: {
          message: "Successfully requested password reset",
          description: "Please navigate to your email inbox to complete the password reset process.",
        },
      };
    } catch (error) {
      return {
        success: false,
        error: {
          name: "Failed to request password reset email.",
          message: isUnansweredCall(error) ? SERVICE_UNREACHABLE : SOMETHING_WENT_WRONG,
        },
      };
    }
  },

  async updatePassword({ email, password, passwordResetCode }) {
    try {
      await ApiClient.post(`${ServiceBaseUrl}/account/forgotten-password/${pathSegment(passwordResetCode)}`, {
        email,
        password,
      });
      return {
        success: true,
        redirectTo: "/login",
        successNotification: {
          message: "Successfully changed password",
          description: "You have successfully updated your password.",
        },
      };
    } catch (error) {
      return { success: false, error: { name: "Failed to change password", message: accountFailureMessage(error) } };
    }
  },

  async check() {
    // Without a token the answer is known: no need to wait for the service to say so.
    if (SignInStore.getToken() === null) return { authenticated: false, redirectTo: "/login" };
    try {
      await ApiClient.get(`${ServiceBaseUrl}/account/info`, { headers: { Authorization: bearerToken() } });
      return { authenticated: true };
    } catch (error) {
      // No answer says nothing about the token: the caller waits for the service.
      if (isUnansweredCall(error)) throw error;
      return { authenticated: false, redirectTo: "/login" };
    }
  },

  async getIdentity() {
    // Signed out, there is nobody to ask about (a menu may still be closing).
    if (SignInStore.getToken() === null) return null;
    try {
      const { data } = await ApiClient.get<Identity>(`${ServiceBaseUrl}/account/info`, {
        headers: { Authorization: bearerToken() },
      });
      return data;
    } catch (error) {
      console.error("Could not read the signed-in user", error);
      return null;
    }
  },

  async onError(error) {
    console.error("A data operation failed", error);
    return { error };
  },
};
