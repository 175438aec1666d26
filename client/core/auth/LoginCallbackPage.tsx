import { useEffect, useRef } from "react";
import { useNavigate, useSearchParams } from "react-router";
import { SignInStore } from "@/core/sign-in-store";

/** Where the browser sign-in hands back its token: store it, then go on to "/". Shows nothing. */
export function LoginCallbackPage() {
  const [searchParams] = useSearchParams();
  const navigate = useNavigate();
  const handled = useRef(false);

  useEffect(() => {
    if (handled.current) return;
    handled.current = true;
    const token = searchParams.get("token");
    if (token !== null) {
      try {
        SignInStore.setToken(token);
      } catch (error) {
        console.error("Could not store the sign-in token", error);
      }
    }
    navigate("/");
  }, [searchParams, navigate]);

  return null;
}
