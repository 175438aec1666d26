import type { Editor } from "@tiptap/core";
import { Check, ChevronDown } from "lucide-react";
import { useDarkTheme } from "@/editor/use-dark-theme";
import { colorPalettes, FOREGROUND_COLOR } from "./color-palettes";
import { Popover, PopoverContent, PopoverTrigger } from "@/ui/Popover";
import { Tooltip } from "@/ui/Tooltip";
import { toolbarButtonClass } from "./ToolbarButton";
import type { ToolbarState } from "./use-toolbar-state";

/** Text colour: three palettes of seven swatches; the pop-over stays open while choosing. */
export function TextColorSection({ editor, state }: { editor: Editor; state: ToolbarState }) {
  const dark = useDarkTheme();
  const choose = (value: string) => {
    if (state.color === value) return;
    // No focus() here: focusing the editor would close the pop-over.
    editor.chain().setColor(value).run();
  };
  return (
    <Popover>
      <Tooltip text="Text color">
        <PopoverTrigger aria-label="Text color" disabled={state.inCode} className={`${toolbarButtonClass} w-12`}>
          <span className="text-base leading-none font-semibold" style={{ color: state.color ?? FOREGROUND_COLOR }}>
            A
          </span>
          <ChevronDown className="size-3" />
        </PopoverTrigger>
      </Tooltip>
      <PopoverContent
        aria-label="Text color"
        align="start"
        onOpenAutoFocus={(event) => event.preventDefault()}
        className="flex flex-col gap-2 p-3"
      >
        {colorPalettes(dark).map((palette) => (
          <div key={palette.label} role="group" aria-label={palette.label} className="flex gap-1.5">
            {palette.colors.map((color) => {
              const selected = state.color === color.value;
              return (
                <Tooltip key={color.value} text={color.label}>
                  <button
                    type="button"
                    aria-label={color.label}
                    aria-pressed={selected}
                    className="flex size-7 items-center justify-center rounded-md border border-border"
                    style={{ backgroundColor: color.value }}
                    onClick={() => choose(color.value)}
                  >
                    {selected && (
                      <Check
                        className="size-4"
                        style={{
                          color:
                            palette.checkColor === "background" ? "hsl(var(--background))" : "hsl(var(--foreground))",
                        }}
                      />
                    )}
                  </button>
                </Tooltip>
              );
            })}
          </div>
        ))}
      </PopoverContent>
    </Popover>
  );
}
