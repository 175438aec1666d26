import { useEffect, useRef } from "react";
import { useNavigate, useSearchParams } from "react-router";
import { useFrame } from "@/core/data/FrameProvider";
import { SignInStore } from "@/core/sign-in-store";

/**
 * Where the browser sign-in hands back its token. The token is stored only when
 * this window opened that sign-in lately: any program can send a tamiro:// link,
 * and a token it chose would have the user work in someone else's account.
 * Shows nothing; goes on to "/", or to "/login" when the link was refused.
 */
export function LoginCallbackPage() {
  const [searchParams] = useSearchParams();
  const navigate = useNavigate();
  const { notificationProvider } = useFrame();
  const handled = useRef(false);

  useEffect(() => {
    if (handled.current) return;
    handled.current = true;
    const token = searchParams.get("token");
    if (token === null) {
      navigate("/");
      return;
    }
    if (!SignInStore.takeBrowserSignInMark()) {
      console.warn("A sign-in link that this window did not start was refused");
      notificationProvider.open({
        key: "login-callback-refused",
        message: "Sign-in link refused",
        description: "This sign-in was not started from this window. Sign in here to continue.",
        type: "error",
      });
      navigate("/login");
      return;
    }
    try {
      SignInStore.setToken(token);
    } catch (error) {
      console.error("Could not store the sign-in token", error);
    }
    navigate("/");
  }, [searchParams, navigate, notificationProvider]);

  return null;
}
