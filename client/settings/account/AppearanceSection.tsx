import { RadioGroup } from "radix-ui";
import { useTheme } from "@/core/theme/ThemeProvider";
import type { Theme } from "@/core/theme/apply-theme";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/ui/Card";
import { cn } from "@/ui/cn";

const THEMES: readonly Theme[] = ["light", "dark", "system"];

const caption = (theme: Theme) => theme.charAt(0).toUpperCase() + theme.slice(1);

// Fixed colours: a tile previews its theme whatever the current one is.
function Preview({ theme }: { theme: Theme }) {
  const half = (dark: boolean) => (
    <span
      className={cn(
        "flex flex-1 items-center justify-center",
        dark ? "bg-zinc-900 text-zinc-50" : "bg-white text-zinc-900",
      )}
    >
      Aa
    </span>
  );
  if (theme === "system") {
    return (
      <span className="relative flex h-full">
        <span className="absolute inset-y-0 left-0 w-1/2 bg-white" />
        <span className="absolute inset-y-0 right-0 w-1/2 bg-zinc-900" />
        <span className="relative m-auto text-lg font-semibold mix-blend-difference text-white">Aa</span>
      </span>
    );
  }
  return <span className="flex h-full text-lg font-semibold">{half(theme === "dark")}</span>;
}

/** The three theme tiles; choosing one applies and stores it at once. */
export function AppearanceSection() {
  const { theme, setTheme } = useTheme();
  return (
    <Card>
      <CardHeader>
        <CardTitle className="text-lg">Theme</CardTitle>
        <CardDescription>Select the theme for the application.</CardDescription>
      </CardHeader>
      <CardContent>
        <RadioGroup.Root
          aria-label="Theme"
          value={theme}
          onValueChange={(value) => setTheme(value as Theme)}
          className="flex gap-4"
        >
          {THEMES.map((key) => (
            <label key={key} className="grid w-[120px] cursor-pointer gap-2 text-center text-sm">
              <span className="relative block h-20 overflow-hidden rounded-md border-2 border-muted has-[[data-state=checked]]:border-primary">
                <Preview theme={key} />
                <RadioGroup.Item
                  value={key}
                  aria-label={caption(key)}
                  className="absolute right-1.5 bottom-1.5 flex size-4 items-center justify-center rounded-full border border-primary bg-background focus-visible:ring-1 focus-visible:ring-ring focus-visible:outline-none"
                >
                  <RadioGroup.Indicator className="size-2 rounded-full bg-primary" />
                </RadioGroup.Item>
              </span>
              <span>{caption(key)}</span>
            </label>
          ))}
        </RadioGroup.Root>
      </CardContent>
    </Card>
  );
}
