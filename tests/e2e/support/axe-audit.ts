import axe from "axe-core";
import type { Page } from "playwright-core";

// axe-core in the page under test: the WCAG 2.0/2.1 A and AA rules, plus the
// check that a control's name contains its visible text (off in axe by default).

export type Theme = "light" | "dark";

/** One rule left out for matching elements only, with the reason it does not apply to them. */
export interface RuleExclusion {
  rule: string;
  selector: string;
  reason: string;
}

export interface Violation {
  id: string;
  help: string;
  targets: string[];
}

const TAGS = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa"];

declare global {
  interface Window {
    axe?: typeof axe;
  }
}

/** Puts the theme as the app stores and applies it: the "app-theme" entry and the root element's class. */
export async function applyTheme(page: Page, theme: Theme): Promise<void> {
  await page.evaluate((chosen) => {
    localStorage.setItem("app-theme", chosen);
    document.documentElement.classList.remove("light", "dark");
    document.documentElement.classList.add(chosen);
  }, theme);
  await settled(page);
}

/**
 * Waits until nothing moves: opening dialogs and menus fade and zoom, colours
 * ease after a theme change, and contrast is only measured right at rest.
 */
export async function settled(page: Page): Promise<void> {
  await page.evaluate(async () => {
    const finite = () => document.getAnimations().filter((a) => a.effect?.getTiming().iterations !== Infinity);
    for (let round = 0; round < 5; round++) {
      const running = finite().filter((a) => a.playState === "running" || a.pending);
      if (running.length === 0) break;
      await Promise.race([
        Promise.allSettled(running.map((a) => a.finished)),
        new Promise((resolve) => setTimeout(resolve, 1000)),
      ]);
    }
    await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  });
}

/** The rules whose outcome depends on colours: all a second theme needs checked again. */
export const COLOUR_RULES = ["color-contrast", "link-in-text-block"];

export interface AuditResult {
  violations: Violation[];
  /** every rule that ran, whatever its outcome */
  rules: string[];
}

/**
 * The document's violations, less the per-element exclusions: of the WCAG rules
 * and the label-in-name rule, or only of `only` when given.
 */
export async function audit(page: Page, exclusions: RuleExclusion[] = [], only?: string[]): Promise<AuditResult> {
  if (!(await page.evaluate(() => Boolean(window.axe)))) await page.evaluate(axe.source);
  return page.evaluate(
    async ({ tags, excluded, rules }) => {
      const result = await window.axe!.run(document, {
        runOnly: rules ? { type: "rule", values: rules } : { type: "tag", values: tags },
        rules: rules ? {} : { "label-content-name-mismatch": { enabled: true } },
        resultTypes: ["violations"],
      });
      const isExcluded = (rule: string, target: unknown) => {
        const element = typeof target === "string" ? document.querySelector(target) : null;
        return excluded.some((entry) => entry.rule === rule && element?.matches(entry.selector));
      };
      const violations = result.violations
        .map((violation) => ({
          id: violation.id,
          help: violation.help,
          targets: violation.nodes
            .filter((node) => !isExcluded(violation.id, node.target[node.target.length - 1]))
            .map((node) => {
              const why = [...node.any, ...node.all, ...node.none].map((c) => c.message).join("; ");
              return `${node.target.join(" >> ")}  (${why})`;
            }),
        }))
        .filter((violation) => violation.targets.length > 0);
      const ran = [...result.passes, ...result.violations, ...result.incomplete, ...result.inapplicable];
      return { violations, rules: ran.map((rule) => rule.id) };
    },
    { tags: TAGS, excluded: exclusions.map(({ rule, selector }) => ({ rule, selector })), rules: only },
  );
}

/** Violations as lines: rule id, help text, and each target selector. */
export function describeViolations(violations: Violation[]): string {
  return violations
    .map((violation) => `${violation.id}: ${violation.help}\n${violation.targets.map((t) => `    ${t}`).join("\n")}`)
    .join("\n");
}
