/** The first letter of each word of a name, in capitals: "Ada Lovelace" gives "AL", "" gives "". */
export function Initials(name: string): string {
  return name
    .split(" ")
    .filter((piece) => piece.length > 0)
    .map((piece) => Array.from(piece)[0]!.toUpperCase())
    .join("");
}
