// Fixed loopback ports of the end-to-end runs, apart from the ones a developer's
// running copy uses (5080 for the service, 5173 for the dev server).
export const E2E_SERVICE_PORT = 5181;
export const E2E_WEB_PORT = 4181;
export const E2E_SERVICE_URL = `http://127.0.0.1:${E2E_SERVICE_PORT}`;
export const E2E_WEB_URL = `http://127.0.0.1:${E2E_WEB_PORT}`;
