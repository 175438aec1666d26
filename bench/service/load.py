#!/usr/bin/env python3
"""Burst load on the reference service over loopback.

Starts its own service (build/cmake/service/tamiro-service or
$TAMIRO_SERVICE_BIN) on a free port with a fresh data folder, sets up two
organizations with a project each, then runs two bursts of mixed reads and
writes spread over both organizations:

  fresh      every request on a new connection (Connection: close)
  keep-alive each worker sends all its requests over one connection

Prints requests per second, p50/p99 and the number of failed requests
(anything but the expected status) and dropped ones (no answer at all). Exits
non-zero when either count is above 0. Bounded in count and time:

  WORKERS=16 FRESH=60 KEEPALIVE=200 DEADLINE=120 bench/service/load.py
"""

import http.client
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

from service_under_test import BINARY, HOST, call_json, organization, start_service

WORKERS = int(os.environ.get("WORKERS", "16"))
FRESH_EACH = int(os.environ.get("FRESH", "60"))
KEEPALIVE_EACH = int(os.environ.get("KEEPALIVE", "200"))
DEADLINE = float(os.environ.get("DEADLINE", "120"))


def plan(orgs, worker, index):
    """The index-th request of a worker: two reads to one write, alternating organizations."""
    headers, project = orgs[(worker + index) % len(orgs)]
    kind = index % 3
    if kind == 0:
        body = {"title": "w%d-%d" % (worker, index), "description": "<p>A request filed under load</p>",
                "amount": 10.5, "projectId": project}
        return "POST", "/budget-requests", body, headers, 201
    if kind == 1:
        return "GET", "/budget-requests?pageIndex=1&pageSize=10", None, headers, 200
    return "GET", "/projects/" + project, None, headers, 200


class Tally:
    def __init__(self):
        self.lock = threading.Lock()
        self.latencies = []
        self.failed = 0
        self.dropped = 0
        self.errors = []

    def add(self, latency, failed=False, dropped=False, error=None):
        with self.lock:
            self.latencies.append(latency)
            self.failed += failed
            self.dropped += dropped
            if error and len(self.errors) < 5:
                self.errors.append(error)


def worker_loop(port, orgs, worker, count, keep_alive, tally, stop_at):
    connection = http.client.HTTPConnection(HOST, port, timeout=30) if keep_alive else None
    for index in range(count):
        if time.monotonic() > stop_at:
            tally.add(0.0, failed=True, error="deadline reached")
            return
        method, path, body, headers, expected = plan(orgs, worker, index)
        sent = {"Content-Type": "application/json", **headers}
        if not keep_alive:
            sent["Connection"] = "close"
        started = time.perf_counter()
        try:
            current = connection or http.client.HTTPConnection(HOST, port, timeout=30)
            current.request(method, path, json.dumps(body).encode() if body is not None else None, sent)
            reply = current.getresponse()
            reply.read()
            if not keep_alive:
                current.close()
            tally.add(time.perf_counter() - started, failed=reply.status != expected,
                      error=None if reply.status == expected else "%s %s: %d" % (method, path, reply.status))
        except (OSError, http.client.HTTPException) as error:
            tally.add(time.perf_counter() - started, dropped=True, error="%s %s: %r" % (method, path, error))
            if keep_alive:
                connection = http.client.HTTPConnection(HOST, port, timeout=30)
    if connection:
        connection.close()


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))] if ordered else 0.0


def burst(port, orgs, label, count, keep_alive, stop_at):
    tally = Tally()
    threads = [threading.Thread(target=worker_loop, args=(port, orgs, w, count, keep_alive, tally, stop_at))
               for w in range(WORKERS)]
    started = time.perf_counter()
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    elapsed = time.perf_counter() - started
    total = len(tally.latencies)
    print("%-28s %6d requests %9.0f req/s   p50 %7.2f ms   p99 %7.2f ms   failed %d   dropped %d" % (
        label, total, total / elapsed if elapsed else 0.0, percentile(tally.latencies, 0.50) * 1000,
        percentile(tally.latencies, 0.99) * 1000, tally.failed, tally.dropped))
    for error in tally.errors:
        print("  " + error)
    return tally.failed + tally.dropped


def main():
    if not os.access(BINARY, os.X_OK):
        sys.exit("bench/service: %s is missing; build it first (cmake --build build/cmake)" % BINARY)
    work = tempfile.mkdtemp(prefix="tamiro-load-")
    process = None
    try:
        process, port = start_service(work, "--max-connections-per-address", str(max(64, WORKERS * 2)))
        stop_at = time.monotonic() + DEADLINE
        orgs = [organization(port, "alpha@example.com", "Alpha"), organization(port, "beta@example.com", "Beta")]
        print("tamiro-service on http://%s:%d, %d workers, two organizations, 2 reads : 1 write" % (HOST, port, WORKERS))
        bad = burst(port, orgs, "fresh connections x%d" % FRESH_EACH, FRESH_EACH, False, stop_at)
        bad += burst(port, orgs, "keep-alive x%d" % KEEPALIVE_EACH, KEEPALIVE_EACH, True, stop_at)
        # Every write that answered 201 is stored once, in the organization it was sent to.
        writes = 0
        for headers, _ in orgs:
            status, reply = call_json(port, "GET", "/budget-requests?pageSize=1", None, headers)
            writes += reply["totalRecords"] if status == 200 else 0
        expected = sum(1 for count in (FRESH_EACH, KEEPALIVE_EACH) for w in range(WORKERS)
                       for i in range(count) if i % 3 == 0)
        print("budget requests stored: %d of %d sent" % (writes, expected))
        if writes != expected:
            bad += 1
        print("failed or dropped: %d" % bad)
        return 1 if bad else 0
    finally:
        if process is not None:
            process.send_signal(signal.SIGTERM)
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
