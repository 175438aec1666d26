#!/usr/bin/env python3
"""Figures of the reference service under two kinds of abuse, over loopback.

Starts its own service (build/cmake/service/tamiro-service or
$TAMIRO_SERVICE_BIN) on a free port with a fresh data folder, then prints:

  refused bodies  resident memory before, at the peak of and after ROUNDS
                  rounds of PARALLEL 32 MiB bodies sent to POST /account/login
                  without signing in, and after as many 20 MiB budget
                  requests sent by a member (accepted)
  slow clients    answer times (p50/p99/max) of GET /account/info while SLOW
                  connections from 127.0.0.2 send their request head one byte
                  every 2 s

Bounded in count and time:

  ROUNDS=3 PARALLEL=3 SLOW=64 SLOW_SECONDS=12 bench/service/hostile.py
"""

import http.client
import json
import os
import shutil
import socket
import sys
import tempfile
import threading
import time

from service_under_test import BINARY, HOST, organization, start_service

ROUNDS = int(os.environ.get("ROUNDS", "3"))
PARALLEL = int(os.environ.get("PARALLEL", "3"))
SLOW = int(os.environ.get("SLOW", "64"))
SLOW_SECONDS = float(os.environ.get("SLOW_SECONDS", "12"))


def resident_mib(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0.0


def call(port, method, path, body=None, headers=None):
    connection = http.client.HTTPConnection(HOST, port, timeout=60)
    try:
        connection.request(method, path, body, {"Content-Type": "application/json", **(headers or {})})
        reply = connection.getresponse()
        return reply.status, reply.read()
    except (ConnectionError, BrokenPipeError):
        return 0, b""
    finally:
        connection.close()


def burst(pid, send):
    peak = [resident_mib(pid)]
    threads = [threading.Thread(target=send) for _ in range(PARALLEL)]
    for thread in threads:
        thread.start()
    while any(thread.is_alive() for thread in threads):
        peak.append(resident_mib(pid))
        time.sleep(0.05)
    for thread in threads:
        thread.join()
    return max(peak)


def refused_bodies(port, pid):
    headers, project = organization(port, "bench@example.com", "Bench")
    huge = b"{\"email\": \"" + b"x" * (32 * 1024 * 1024 - 16) + b"\"}"
    before = resident_mib(pid)
    peak = 0.0
    for _ in range(ROUNDS):
        peak = max(peak, burst(pid, lambda: call(port, "POST", "/account/login", huge)))
    time.sleep(1)
    after_refused = resident_mib(pid)
    picture = "<p>Budget request with a picture</p><img src=\"data:image/png;base64," + "A" * (20 * 1024 * 1024) + "\">"
    request = json.dumps({"title": "Big", "description": picture, "amount": 1, "projectId": project}).encode()
    accepted_peak = 0.0
    for _ in range(ROUNDS):
        accepted_peak = max(accepted_peak, burst(pid, lambda: call(port, "POST", "/budget-requests", request, headers)))
    time.sleep(1)
    after_accepted = resident_mib(pid)
    print("refused bodies: %d x %d x 32 MiB to /account/login: resident %.1f MiB before, %.1f peak, %.1f after"
          % (ROUNDS, PARALLEL, before, peak, after_refused))
    print("accepted bodies: %d x %d x 20 MiB budget requests: resident peak %.1f MiB, %.1f after"
          % (ROUNDS, PARALLEL, accepted_peak, after_accepted))
    return headers


def slow_clients(port, headers):
    stop = time.time() + SLOW_SECONDS
    sockets = []
    for _ in range(SLOW):
        sock = socket.socket()
        sock.bind(("127.0.0.2", 0))
        sock.connect((HOST, port))
        sock.sendall(b"GET /health HTTP/1.1\r\nHost: x\r\nX-Slow: ")
        sockets.append(sock)

    def drip():
        while time.time() < stop:
            for sock in sockets:
                try:
                    sock.send(b"a")
                except OSError:
                    pass
            time.sleep(2)

    dripper = threading.Thread(target=drip)
    dripper.start()
    times = []
    statuses = {}
    while time.time() < stop:
        started = time.perf_counter()
        status, _ = call(port, "GET", "/account/info", None, {"Authorization": headers["Authorization"]})
        times.append((time.perf_counter() - started) * 1000)
        statuses[status] = statuses.get(status, 0) + 1
        time.sleep(0.05)
    dripper.join()
    for sock in sockets:
        sock.close()
    times.sort()
    print("slow clients: %d connections dripping for %.0f s: %d requests %s, p50 %.1f ms, p99 %.1f ms, max %.1f ms"
          % (SLOW, SLOW_SECONDS, len(times), statuses, times[len(times) // 2], times[int(len(times) * 0.99)],
             times[-1]))


def main():
    if not os.path.exists(BINARY):
        sys.exit("bench/service: %s is missing; build it first (cmake --build build/cmake)" % BINARY)
    work = tempfile.mkdtemp(prefix="tamiro-hostile-")
    process, port = start_service(work)
    try:
        headers = refused_bodies(port, process.pid)
        slow_clients(port, headers)
    finally:
        process.terminate()
        process.wait(timeout=30)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
