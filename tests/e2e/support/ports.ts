// Loopback ports of the end-to-end runs, apart from the ones a developer's
// running copy uses (5080 for the service, 5173 for the dev server). Two runs
// side by side take other ports through the environment (the build of the
// client must be made with the same service port: see the build:e2e script).
export const E2E_SERVICE_PORT = Number(process.env.TAMIRO_E2E_SERVICE_PORT ?? 5181);
export const E2E_WEB_PORT = Number(process.env.TAMIRO_E2E_WEB_PORT ?? 4181);
export const E2E_SERVICE_URL = `http://127.0.0.1:${E2E_SERVICE_PORT}`;
export const E2E_WEB_URL = `http://127.0.0.1:${E2E_WEB_PORT}`;
