/**
 * The invited address from the link's "email" parameter (standard Base64 of
 * the UTF-8 text). Query decoding has already turned every unencoded "+" of
 * the Base64 into a space, so a space is read as "+" again; other white space
 * is ignored. A value that is not valid Base64 or not UTF-8 gives "".
 */
export function decodeInviteEmail(parameter: string): string {
  const base64 = parameter.replace(/ /g, "+").replace(/[\t\n\f\r]/g, "");
  try {
    const binary = atob(base64);
    const bytes = Uint8Array.from(binary, (character) => character.charCodeAt(0));
    return new TextDecoder("utf-8", { fatal: true }).decode(bytes);
  } catch {
    return "";
  }
}
