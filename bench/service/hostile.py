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
  then, for each of four more attacks, resident memory (before, peak, after)
  and the answer times of a signed-in client's GET /account/info (or of its
  sign-in, under the registrations) while the attack runs:
  huge heads      4 connections sending a 64 MiB header line, 4 sending
                  500,000 small header fields
  slow bodies     512 sign-in bodies from 8 addresses, a byte every 2 s
  large lists     4 readers of a page of 10 budget requests with LIST_MIB
                  (default 8) MiB descriptions
  registrations   8 addresses registering as fast as they are let, with
                  passwords hashed at the shipped cost (a service of its own),
                  once with the shipped allowance and once without one

Bounded in count and time:

  ROUNDS=3 PARALLEL=3 SLOW=64 SLOW_SECONDS=12 ATTACK_SECONDS=10 bench/service/hostile.py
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

from service_under_test import BINARY, HOST, organization, resident_mib, start_service

ROUNDS = int(os.environ.get("ROUNDS", "3"))
PARALLEL = int(os.environ.get("PARALLEL", "3"))
SLOW = int(os.environ.get("SLOW", "64"))
SLOW_SECONDS = float(os.environ.get("SLOW_SECONDS", "12"))
ATTACK_SECONDS = float(os.environ.get("ATTACK_SECONDS", "10"))
LIST_MIB = int(os.environ.get("LIST_MIB", "8"))
PASSWORD = "Bench!Mark2024x"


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


def during(label, pid, attack, measure):
    """Runs `attack(stop)` in threads of its own until ATTACK_SECONDS pass,
    meanwhile timing `measure()` (which returns a status) every 50 ms."""
    stop = threading.Event()
    before = resident_mib(pid)
    peak = before
    attackers = attack(stop)
    for attacker in attackers:
        attacker.start()
    times, statuses = [], {}
    until = time.time() + ATTACK_SECONDS
    while time.time() < until:
        started = time.perf_counter()
        status = measure()
        times.append((time.perf_counter() - started) * 1000)
        statuses[status] = statuses.get(status, 0) + 1
        peak = max(peak, resident_mib(pid))
        time.sleep(0.05)
    stop.set()
    for attacker in attackers:
        attacker.join()
    time.sleep(1)
    times.sort()
    print("%s: resident %.1f MiB before, %.1f peak, %.1f after; a normal client: %s, p50 %.1f ms, p99 %.1f ms,"
          " max %.1f ms" % (label, before, peak, resident_mib(pid), statuses, times[len(times) // 2],
                            times[int(len(times) * 0.99)], times[-1]))


def flood(port, stop, head, filler, total):
    """One connection sending `head`, then `filler` until `total` bytes or the service closes."""
    try:
        with socket.create_connection((HOST, port)) as sock:
            sock.sendall(head)
            sent = 0
            while sent < total and not stop.is_set():
                sock.sendall(filler)
                sent += len(filler)
    except OSError:
        pass


def huge_heads(port):
    def attack(stop):
        line = b"GET /health HTTP/1.1\r\nHost: x\r\nX-Long: "
        fields = b"GET /health HTTP/1.1\r\nHost: x\r\n"
        return ([threading.Thread(target=flood, args=(port, stop, line, b"a" * 65536, 64 << 20)) for _ in range(4)] +
                [threading.Thread(target=flood, args=(port, stop, fields, b"X-A: 1\r\n" * 8192, 500000 * 8))
                 for _ in range(4)])
    return attack


def slow_bodies(port):
    def drip(stop, source):
        sockets = []
        for _ in range(64):
            try:
                sock = socket.socket()
                sock.bind((source, 0))
                sock.connect((HOST, port))
                sock.sendall(b"POST /account/login HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                             b"Content-Length: 16000\r\n\r\n")
                sockets.append(sock)
            except OSError:
                sock.close()
        while not stop.wait(2):
            for sock in sockets:
                try:
                    sock.send(b" ")
                except OSError:
                    pass
        for sock in sockets:
            sock.close()

    return lambda stop: [threading.Thread(target=drip, args=(stop, "127.0.3.%d" % (i + 1))) for i in range(8)]


def large_lists(port, headers, project):
    picture = "<p>A picture of the site</p><img src=\"data:image/png;base64," + "A" * (LIST_MIB << 20) + "\">"
    for i in range(10):
        status, _ = call(port, "POST", "/budget-requests",
                         json.dumps({"title": "Big %d" % i, "description": picture, "amount": 1,
                                     "projectId": project}).encode(), headers)
        assert status == 201, status

    def read(stop):
        while not stop.is_set():
            call(port, "GET", "/budget-requests?pageSize=10", None, headers)

    return lambda stop: [threading.Thread(target=read, args=(stop,)) for _ in range(4)]


def registrations(port):
    def register(stop, source):
        for i in range(1000):
            if stop.is_set():
                return
            connection = http.client.HTTPConnection(HOST, port, timeout=60, source_address=(source, 0))
            body = {"email": "flood-%s-%d@example.com" % (source, i), "password": PASSWORD, "firstName": "F",
                    "lastName": "F", "acceptedTermsOfService": True}
            try:
                connection.request("POST", "/account/register", json.dumps(body), {"Content-Type": "application/json"})
                connection.getresponse().read()
            except OSError:
                pass
            finally:
                connection.close()

    return lambda stop: [threading.Thread(target=register, args=(stop, "127.0.6.%d" % (i + 1))) for i in range(8)]


def attacks(port, pid, headers):
    signed_in = {"Authorization": headers["Authorization"]}
    info = lambda: call(port, "GET", "/account/info", None, signed_in)[0]
    during("huge heads", pid, huge_heads(port), info)
    during("slow bodies", pid, slow_bodies(port), info)
    lists_headers, project = organization(port, "lister@example.com", "Lister")
    during("large lists", pid, large_lists(port, lists_headers, project), info)


def costly_registrations():
    """Registrations as the service ships, then with an allowance no flood
    reaches, where only the hashing slots kept for sign-ins protect them."""
    for label, options in (("registrations", ()), ("registrations, unlimited allowance",
                                                    ("--registrations-per-address", "100000"))):
        work = tempfile.mkdtemp(prefix="tamiro-hostile-")
        process, port = start_service(work, *options, cost="interactive")
        try:
            organization(port, "signer@example.com", "Signer")
            sign_in = json.dumps({"email": "signer@example.com", "password": PASSWORD}).encode()
            during(label, process.pid, registrations(port), lambda: call(port, "POST", "/account/login", sign_in)[0])
        finally:
            process.terminate()
            process.wait(timeout=30)
            shutil.rmtree(work, ignore_errors=True)


def main():
    if not os.path.exists(BINARY):
        sys.exit("bench/service: %s is missing; build it first (cmake --build build/cmake)" % BINARY)
    work = tempfile.mkdtemp(prefix="tamiro-hostile-")
    process, port = start_service(work)
    try:
        headers = refused_bodies(port, process.pid)
        slow_clients(port, headers)
        attacks(port, process.pid, headers)
    finally:
        process.terminate()
        process.wait(timeout=30)
        shutil.rmtree(work, ignore_errors=True)
    costly_registrations()


if __name__ == "__main__":
    main()
