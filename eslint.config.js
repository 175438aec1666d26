// Lint settings for the client, its tests and the build scripts. The boundaries
// rule holds the client's layers to one direction:
//   ui (primitives) → core (services, data, auth, notifications) → features → app.
// A feature may use another feature only through the files at that feature's top
// level; its sub-folders are its own business.
import js from "@eslint/js";
import boundaries from "eslint-plugin-boundaries";
import globals from "globals";
import reactHooks from "eslint-plugin-react-hooks";
import tseslint from "typescript-eslint";

const features = "accounts|editor|projects|settings|budget-requests|organizations";

export default tseslint.config(
  { ignores: ["build/**", "node_modules/**", "**/*.min.js"] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    files: ["**/*.{ts,tsx}"],
    plugins: { "react-hooks": reactHooks },
    rules: {
      // The two classic hook rules; the React Compiler's diagnostics are left out, as the compiler is not used.
      "react-hooks/rules-of-hooks": "error",
      "react-hooks/exhaustive-deps": "error",
      "@typescript-eslint/no-unused-vars": ["error", { argsIgnorePattern: "^_", varsIgnorePattern: "^_" }],
      "@typescript-eslint/consistent-type-imports": ["error", { fixStyle: "inline-type-imports" }],
    },
  },
  {
    // Benchmark scripts run in Node and hand functions to the browser they drive.
    files: ["**/*.mjs"],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
  {
    files: ["client/**/*.{ts,tsx}"],
    plugins: { boundaries },
    settings: {
      "import/resolver": { typescript: { project: "./tsconfig.json" } },
      "boundaries/include": ["client/**/*"],
      "boundaries/elements": [
        { type: "ui", pattern: "client/ui" },
        { type: "core", pattern: "client/core" },
        { type: "feature", pattern: `client/(${features})`, capture: ["feature"] },
        { type: "app", pattern: "client/app" },
      ],
    },
    rules: {
      "boundaries/no-unknown-files": "error",
      "boundaries/dependencies": [
        "error",
        {
          default: "disallow",
          policies: [
            { from: { element: { type: "ui" } }, allow: { to: { element: { type: "ui" } } } },
            { from: { element: { type: "core" } }, allow: { to: { element: { types: ["ui", "core"] } } } },
            {
              from: { element: { type: "feature" } },
              allow: [
                { to: { element: { types: ["ui", "core"] } } },
                { to: { element: { type: "feature", captured: { feature: "{{ from.element.captured.feature }}" } } } },
                // another feature's public face: the files at its top level
                { to: { element: { type: "feature", internalPath: "*" } } },
              ],
            },
            {
              from: { element: { type: "app" } },
              allow: { to: { element: { types: ["ui", "core", "feature", "app"] } } },
            },
          ],
        },
      ],
    },
  },
);
