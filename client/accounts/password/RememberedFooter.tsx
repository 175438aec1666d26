import { TextLink } from "@/ui/TextLink";

export function RememberedFooter() {
  return (
    <>
      Remember your password? <TextLink to="/login">Log in</TextLink>
    </>
  );
}
