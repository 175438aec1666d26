// The documents the editor benchmark types into.

/** `count` paragraphs of ordinary prose. */
export function paragraphsHtml(count) {
  const parts = [];
  for (let index = 0; index < count; index += 1) {
    parts.push(
      `<p class="text-node">Paragraph ${index + 1}: the budget for the quarter covers travel, equipment and the review of <strong>supplier</strong> offers.</p>`,
    );
  }
  return parts.join("");
}

const TEMPLATES = [
  (n) => `// Section ${n}: request handling`,
  (n) => `export interface Request${n} {`,
  (n) => `  id: number; // identifier ${n}`,
  () => `  title: string;`,
  () => `  amount?: number | null;`,
  () => `}`,
  (n) => `export async function loadRequest${n}(client: ApiClient, id: number): Promise<Request${n}> {`,
  (n) => `  const response = await client.get<Request${n}>(\`/budget-requests/\${id}\`);`,
  () => `  if (!response.ok) throw new Error("Unable to load the request: " + response.status);`,
  (n) => `  const total = [1, 2, 3].reduce((sum, value) => sum + value * ${n}, 0);`,
  () => `  return { ...response.body, amount: total > 10 ? total : null };`,
  () => `}`,
];

/** A TypeScript block of `lines` lines. */
export function typescriptSource(lines) {
  const out = [];
  for (let index = 0; out.length < lines; index += 1) {
    out.push(TEMPLATES[index % TEMPLATES.length](Math.floor(index / TEMPLATES.length)));
  }
  return out.join("\n");
}

function escapeHtml(text) {
  return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
}

/** A short paragraph, then one code block of `lines` lines, with or without its language. */
export function codeBlockHtml(lines, language) {
  const code = language ? `<code class="language-${language}">` : "<code>";
  return `<p class="text-node">Code below.</p><pre class="block-node">${code}${escapeHtml(typescriptSource(lines))}</code></pre>`;
}
