export interface Identity {
  firstName: string;
  lastName: string;
  email: string;
  twoFactorEnabled: boolean;
  [field: string]: unknown;
}

export interface AuthResult {
  success: boolean;
  redirectTo?: string;
  /** `name` becomes the failure notification's title, `message` its description. */
  error?: { name?: string; message?: string };
  successNotification?: { message: string; description: string };
  missingRequiredTwoFactorAuthentication?: boolean;
}

export interface CheckResult {
  authenticated: boolean;
  redirectTo?: string;
}

export interface LoginParams {
  email?: string;
  password?: string;
  oneTimePassword?: string | null;
  cfTurnstileToken?: string;
  providerName?: string;
}

export interface RegisterParams {
  email: string;
  password: string;
  firstName: string;
  lastName: string;
  acceptedTermsOfService: boolean;
  cfTurnstileToken?: string;
  inviteCode?: string;
}

export interface ForgotPasswordParams {
  email: string;
  cfTurnstileToken?: string;
}

export interface UpdatePasswordParams {
  email: string;
  password: string;
  passwordResetCode: string;
}

export interface AuthProviderShape {
  login(params: LoginParams): Promise<AuthResult>;
  register(params: RegisterParams): Promise<AuthResult>;
  logout(): Promise<AuthResult>;
  forgotPassword(params: ForgotPasswordParams): Promise<AuthResult>;
  updatePassword(params: UpdatePasswordParams): Promise<AuthResult>;
  check(): Promise<CheckResult>;
  /** The signed-in user, or null when it cannot be read. */
  getIdentity(): Promise<Identity | null>;
  onError(error: unknown): Promise<{ error: unknown }>;
}
