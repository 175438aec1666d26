import { createHmac } from "node:crypto";

function base32Decode(text: string): Buffer {
  const alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
  let bits = "";
  for (const character of text.replace(/=+$/, "").toUpperCase()) {
    bits += alphabet.indexOf(character).toString(2).padStart(5, "0");
  }
  const bytes = bits.match(/.{8}/g) ?? [];
  return Buffer.from(bytes.map((byte) => parseInt(byte, 2)));
}

/** The RFC 6238 code of a Base32 key (SHA-1, 6 digits, 30-second steps) at a moment. */
export function oneTimeCode(base32Key: string, at = Date.now()): string {
  const counterBytes = Buffer.alloc(8);
  counterBytes.writeBigUInt64BE(BigInt(Math.floor(at / 1000 / 30)));
  const digest = createHmac("sha1", base32Decode(base32Key)).update(counterBytes).digest();
  const offset = digest[digest.length - 1]! & 0x0f;
  const value = (digest.readUInt32BE(offset) & 0x7fffffff) % 1_000_000;
  return String(value).padStart(6, "0");
}

/**
 * Waits, when needed, for the next 30-second step, so that at least `needed`
 * milliseconds of the current step are left: a code taken now is then still
 * that step's when the service receives it.
 */
export async function timeLeftInStep(needed: number): Promise<void> {
  const left = 30_000 - (Date.now() % 30_000);
  if (left < needed) await new Promise((resolve) => setTimeout(resolve, left + 200));
}
