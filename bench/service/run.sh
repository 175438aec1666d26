#!/usr/bin/env bash
# Load figures of the reference service: wrk on loopback against the project
# list and budget-request creation at 32 connections. Builds nothing: it runs
# build/cmake/service/tamiro-service (or $TAMIRO_SERVICE_BIN).
#   DURATION=10s CONNECTIONS=32 THREADS=2 bench/service/run.sh
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
binary="${TAMIRO_SERVICE_BIN:-$root/build/cmake/service/tamiro-service}"
duration="${DURATION:-10s}"
connections="${CONNECTIONS:-32}"
threads="${THREADS:-2}"

if [[ ! -x "$binary" ]]; then
  echo "bench/service: $binary is missing; build it first (cmake --build build/cmake)" >&2
  exit 1
fi
command -v wrk >/dev/null || { echo "bench/service: wrk is not installed" >&2; exit 1; }

work="$(mktemp -d /tmp/tamiro-bench-XXXXXX)"
service_pid=""
cleanup() {
  if [[ -n "$service_pid" ]]; then kill "$service_pid" 2>/dev/null || true; wait "$service_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Port 0: the service picks a free loopback port and names it on its first line.
"$binary" --bind 127.0.0.1 --port 0 --data "$work/data" --captcha off >"$work/service.log" 2>&1 &
service_pid=$!
port=""
for _ in $(seq 1 100); do
  port="$(sed -n 's/^tamiro-service listening on http:\/\/[^:]*:\([0-9]*\).*/\1/p' "$work/service.log" | head -1)"
  [[ -n "$port" ]] && break
  sleep 0.1
done
[[ -n "$port" ]] || { echo "bench/service: the service did not start" >&2; cat "$work/service.log" >&2; exit 1; }
base="http://127.0.0.1:$port"

call() { curl -sS --fail-with-body -H 'Content-Type: application/json' "$@"; }
json_field() { sed -n "s/.*\"$1\":\"\\([^\"]*\\)\".*/\\1/p"; }

password='Bench!Mark2024x'
call -X POST "$base/account/register" \
  -d "{\"email\":\"bench@example.com\",\"password\":\"$password\",\"firstName\":\"Bench\",\"lastName\":\"Mark\",\"acceptedTermsOfService\":true}" >/dev/null
token="$(call -X POST "$base/account/login" -d "{\"email\":\"bench@example.com\",\"password\":\"$password\"}" | json_field accessToken)"
tenant="$(call -X POST "$base/tenants" -H "Authorization: Bearer $token" -d '{"name":"Bench"}' | json_field id)"
auth=(-H "Authorization: Bearer $token" -H "X-TENANT-ID: $tenant")
project=""
for i in $(seq 1 50); do
  project="$(call -X POST "$base/projects" "${auth[@]}" \
    -d "{\"title\":\"Project $i\",\"description\":\"A project to measure with\",\"icon\":\"seed$i\",\"tags\":[\"bench\"]}" | json_field id)"
done

cat >"$work/post.lua" <<LUA
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/json"
wrk.body = '{"title":"Laptops","description":"<p>Two laptops for the new hires</p>","amount":2400.5,"projectId":"$project"}'
LUA

report() {
  local label="$1" output="$2"
  local rps p99 errors
  rps="$(awk '/^Requests\/sec:/ {print $2}' <<<"$output")"
  p99="$(awk '$1 == "99%" {print $2}' <<<"$output")"
  errors="$(grep -E 'Non-2xx|Socket errors' <<<"$output" || true)"
  printf '%-44s %10s req/s   p99 %8s\n' "$label" "$rps" "$p99"
  [[ -z "$errors" ]] || echo "  $errors"
}

echo "tamiro-service on $base, $connections connections, $threads wrk threads, $duration each"
out="$(wrk -t"$threads" -c"$connections" -d"$duration" --latency "${auth[@]}" "$base/projects?pageIndex=1&pageSize=10")"
report "GET /projects?pageIndex=1&pageSize=10" "$out"
out="$(wrk -t"$threads" -c"$connections" -d"$duration" --latency "${auth[@]}" -s "$work/post.lua" "$base/budget-requests")"
report "POST /budget-requests" "$out"
count="$(call "$base/budget-requests?pageSize=1" "${auth[@]}" | sed -n 's/.*"totalRecords":\([0-9]*\).*/\1/p')"
echo "budget requests stored: $count"
