export interface PaletteColor {
  label: string;
  /** the value written into the `span` style */
  value: string;
}

export interface Palette {
  label: string;
  colors: PaletteColor[];
  /** the selected swatch's check mark: drawn in the background or the foreground colour */
  checkColor: "background" | "foreground";
}

export const FOREGROUND_COLOR = "hsl(var(--foreground))";
export const BACKGROUND_COLOR = "hsl(var(--background))";

/** The three text colour palettes; the first colour of the third is named after the theme. */
export function colorPalettes(dark: boolean): Palette[] {
  return [
    {
      label: "Palette 1",
      checkColor: "background",
      colors: [
        { label: "Default", value: FOREGROUND_COLOR },
        { label: "Bold blue", value: "var(--mt-accent-bold-blue)" },
        { label: "Bold teal", value: "var(--mt-accent-bold-teal)" },
        { label: "Bold green", value: "var(--mt-accent-bold-green)" },
        { label: "Bold orange", value: "var(--mt-accent-bold-orange)" },
        { label: "Bold red", value: "var(--mt-accent-bold-red)" },
        { label: "Bold purple", value: "var(--mt-accent-bold-purple)" },
      ],
    },
    {
      label: "Palette 2",
      checkColor: "background",
      colors: [
        { label: "Gray", value: "var(--mt-accent-gray)" },
        { label: "Blue", value: "var(--mt-accent-blue)" },
        { label: "Teal", value: "var(--mt-accent-teal)" },
        { label: "Green", value: "var(--mt-accent-green)" },
        { label: "Orange", value: "var(--mt-accent-orange)" },
        { label: "Red", value: "var(--mt-accent-red)" },
        { label: "Purple", value: "var(--mt-accent-purple)" },
      ],
    },
    {
      label: "Palette 3",
      checkColor: "foreground",
      colors: [
        { label: dark ? "Black" : "White", value: BACKGROUND_COLOR },
        { label: "Blue subtle", value: "var(--mt-accent-blue-subtler)" },
        { label: "Teal subtle", value: "var(--mt-accent-teal-subtler)" },
        { label: "Green subtle", value: "var(--mt-accent-green-subtler)" },
        { label: "Yellow subtle", value: "var(--mt-accent-yellow-subtler)" },
        { label: "Red subtle", value: "var(--mt-accent-red-subtler)" },
        { label: "Purple subtle", value: "var(--mt-accent-purple-subtler)" },
      ],
    },
  ];
}
