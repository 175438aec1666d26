import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "./Select";

/** A drop-down of page sizes whose options read "10 / page", "20 / page", … */
export function PageSizeSelect({
  value,
  options,
  onChange,
}: {
  value: number;
  options: readonly number[];
  onChange: (size: number) => void;
}) {
  return (
    <Select value={String(value)} onValueChange={(size) => onChange(Number(size))}>
      <SelectTrigger aria-label="Rows per page" className="w-28">
        <SelectValue />
      </SelectTrigger>
      <SelectContent>
        {options.map((size) => (
          <SelectItem key={size} value={String(size)}>
            {size} / page
          </SelectItem>
        ))}
      </SelectContent>
    </Select>
  );
}
