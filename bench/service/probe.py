#!/usr/bin/env python3
"""Attacks on a fresh reference service over loopback, each printed as held
or failed with what was seen. Every attack is bounded in count and time; the
whole run takes about a minute and a half. Passwords are hashed at the cost
the service ships with, since some attacks race the hashing.

  bench/service/probe.py              # every attack
  bench/service/probe.py smuggling    # the ones named

Exits 1 when any attack got through.
"""

import base64
import hmac
import http.client
import json
import os
import re
import shutil
import socket
import statistics
import struct
import sys
import tempfile
import threading
import time
import urllib.parse

from service_under_test import BINARY, HOST, call_json, organization, resident_mib, start_service

PASSWORD = "Bench!Mark2024x"


def raw(port, data, source=None, wait=5.0):
    """Sends bytes on a connection of its own; everything received until the
    service closes it or `wait` seconds pass. Sending goes on beside
    receiving, so an answer given early is read before the rest is refused."""
    sock = socket.socket()
    if source:
        sock.bind((source, 0))
    sock.settimeout(wait)
    sock.connect((HOST, port))

    def send():
        try:
            sock.sendall(data)
        except OSError:
            pass

    sender = threading.Thread(target=send)
    sender.start()
    received = b""
    try:
        deadline = time.time() + wait
        while time.time() < deadline:
            chunk = sock.recv(65536)
            if not chunk:
                break
            received += chunk
    except OSError:
        pass
    finally:
        try:
            sock.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        sender.join()
        sock.close()
    return received


def status_of(answer):
    return int(answer[9:12]) if answer.startswith(b"HTTP/1.1 ") and len(answer) >= 12 else 0


def login(email, password, source):
    connection = http.client.HTTPConnection(HOST, PORT, timeout=60, source_address=(source, 0))
    try:
        connection.request("POST", "/account/login", json.dumps({"email": email, "password": password}),
                           {"Content-Type": "application/json"})
        return connection.getresponse().status
    except OSError:
        return 0
    finally:
        connection.close()


def all_at_once(calls):
    results = [None] * len(calls)
    gate = threading.Barrier(len(calls))

    def run(index):
        gate.wait()
        results[index] = calls[index]()

    threads = [threading.Thread(target=run, args=(i,)) for i in range(len(calls))]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    return results


def register(email, source="127.0.0.1"):
    body = {"email": email, "password": PASSWORD, "firstName": "Probe", "lastName": "Probe",
            "acceptedTermsOfService": True}
    connection = http.client.HTTPConnection(HOST, PORT, timeout=60, source_address=(source, 0))
    try:
        connection.request("POST", "/account/register", json.dumps(body), {"Content-Type": "application/json"})
        return connection.getresponse().status
    finally:
        connection.close()


def raced_attempts():
    email = "raced@example.com"
    assert register(email) == 200
    statuses = all_at_once([lambda i=i: login(email, "Wrong!Pass%d" % i, "127.0.1.%d" % (i + 1)) for i in range(40)])
    right = login(email, PASSWORD, "127.0.2.1")
    checked = statuses.count(401)
    detail = "40 wrong passwords at once from 40 addresses: %d checked, %d refused with 429; then the right one: %d" % (
        checked, statuses.count(429), right)
    return checked <= 5 and right == 429, detail


def smuggling():
    hidden = b"GET /health HTTP/1.1\r\nHost: x\r\n\r\n"
    length = b"Content-Length: %d\r\n" % len(hidden)
    variants = {
        "GET": b"GET /health HTTP/1.1\r\nHost: x\r\n" + length + b"\r\n" + hidden,
        "HEAD": b"HEAD /health HTTP/1.1\r\nHost: x\r\n" + length + b"\r\n" + hidden,
        "OPTIONS": b"OPTIONS /projects HTTP/1.1\r\nHost: x\r\n" + length + b"\r\n" + hidden,
        "404": b"GET /nowhere HTTP/1.1\r\nHost: x\r\n" + length + b"\r\n" + hidden,
        "405": b"GET /account/login HTTP/1.1\r\nHost: x\r\n" + length + b"\r\n" + hidden,
        "CHUNKED": b"POST /account/login HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: CHUNKED\r\n\r\n2\r\n{}\r\n0\r\n\r\n"
                   + hidden,
        "two lengths": b"POST /account/login HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n" + length + b"\r\n{}" + hidden,
        "length and chunked": b"POST /account/login HTTP/1.1\r\nHost: x\r\nContent-Length: 4\r\n"
                              b"Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n" + hidden,
    }
    smuggled = [name for name, request in variants.items() if raw(PORT, request, wait=3).count(b"HTTP/1.1 ") > 1]
    return not smuggled, "%d variants, a hidden request answered in: %s" % (len(variants), ", ".join(smuggled) or "none")


def head_sizes():
    before = resident_mib(PID)
    long_line = raw(PORT, b"GET /health HTTP/1.1\r\nHost: x\r\nX-Long: " + b"a" * (16 << 20) + b"\r\n\r\n")
    many = raw(PORT, b"GET /health HTTP/1.1\r\nHost: x\r\n" + b"X-A: 1\r\n" * 200000 + b"\r\n")
    grown = resident_mib(PID) - before
    detail = "16 MiB field: %d; 200,000 fields: %d; resident memory grew %.1f MiB" % (
        status_of(long_line), status_of(many), grown)
    return status_of(long_line) == 431 and status_of(many) == 431 and grown < 32, detail


def slow_bodies():
    token = SIGNED_IN["Authorization"]
    sockets = []
    for i in range(512):
        sock = socket.socket()
        sock.bind(("127.0.3.%d" % (i % 8 + 1), 0))
        sock.setblocking(True)
        try:
            sock.connect((HOST, PORT))
            sock.sendall(b"POST /account/login HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                         b"Content-Length: 16000\r\n\r\n")
            sockets.append(sock)
        except OSError:
            sock.close()
    statuses = {}
    stop = time.time() + 12
    while time.time() < stop:
        for sock in list(sockets):
            try:
                sock.send(b" ")
            except OSError:
                sockets.remove(sock)
        status, _ = call_json(PORT, "GET", "/account/info", headers={"Authorization": token})
        statuses[status] = statuses.get(status, 0) + 1
        time.sleep(0.5)
    for sock in sockets:
        sock.close()
    served = statuses.get(200, 0)
    detail = "512 login bodies a byte every 0.5 s from 8 addresses, 12 s: a signed-in client got %s; %d still open" % (
        statuses, len(sockets))
    return served == sum(statuses.values()) and not sockets, detail


def large_lists():
    size = int(os.environ.get("LIST_MIB", "8"))
    picture = "<p>A picture of the site</p><img src=\"data:image/png;base64," + "A" * (size << 20) + "\">"
    for i in range(10):
        status, _ = call_json(PORT, "POST", "/budget-requests",
                              {"title": "Big %d" % i, "description": picture, "amount": 1, "projectId": PROJECT},
                              SIGNED_IN, timeout=120)
        assert status == 201, status
    before = resident_mib(PID)
    peak = [before]

    def read_list():
        connection = http.client.HTTPConnection(HOST, PORT, timeout=120)
        connection.request("GET", "/budget-requests?pageSize=10", headers=SIGNED_IN)
        reply = connection.getresponse()
        total = 0
        while True:
            chunk = reply.read(1 << 20)
            if not chunk:
                break
            total += len(chunk)
        connection.close()
        return total

    readers = [threading.Thread(target=read_list) for _ in range(4)]
    for reader in readers:
        reader.start()
    while any(reader.is_alive() for reader in readers):
        peak.append(resident_mib(PID))
        time.sleep(0.02)
    grown = max(peak) - before
    detail = "4 lists at once of 10 requests with %d MiB descriptions: resident memory grew %.0f MiB at the peak" % (
        size, grown)
    return grown < 10 * size, detail


def unauthenticated_cost():
    registrations = [register("flood%d@example.com" % i, "127.0.4.1") for i in range(30)]
    resets = []
    for _ in range(30):
        status, _ = call_json(PORT, "POST", "/account/forgotten-password", {"email": "raced@example.com"})
        resets.append(status)
    detail = "30 registrations from one address: %d refused with 429; 30 reset mails for one account: %d refused" % (
        registrations.count(429), resets.count(429))
    return registrations.count(429) > 0 and resets.count(429) > 0, detail


def repeated_filters():
    query = "&".join("id=%d" % i for i in range(1139))
    status, reply = call_json(PORT, "GET", "/projects?" + query, headers=SIGNED_IN)
    return status == 400, "1,139 id= values: %d %s" % (status, json.dumps(reply)[:80])


def reset_timing():
    """On a service of its own whose reset allowances no run reaches, so the
    answers timed are the resets themselves rather than refusals."""
    work = tempfile.mkdtemp(prefix="tamiro-probe-")
    process, port = start_service(work, "--reset-mails-per-address", "100000", "--reset-mails-per-recipient", "100000")
    try:
        call_json(port, "POST", "/account/register", {"email": "known@example.com", "password": PASSWORD,
                                                       "firstName": "K", "lastName": "K",
                                                       "acceptedTermsOfService": True})

        def once(email):
            connection = http.client.HTTPConnection(HOST, port, timeout=30)
            started = time.perf_counter()
            connection.request("POST", "/account/forgotten-password", json.dumps({"email": email}),
                               {"Content-Type": "application/json"})
            connection.getresponse().read()
            connection.close()
            return (time.perf_counter() - started) * 1000

        known, unknown = [], []
        for _ in range(400):  # alternating, so that a slower moment of the machine falls on both
            known.append(once("known@example.com"))
            unknown.append(once("nobody@example.com"))
    finally:
        process.terminate()
        process.wait(timeout=30)
        shutil.rmtree(work, ignore_errors=True)
    known_ms, unknown_ms = statistics.median(known), statistics.median(unknown)
    detail = "median answer of 400 each: known address %.3f ms, unknown %.3f ms" % (known_ms, unknown_ms)
    return abs(known_ms - unknown_ms) < max(0.02, 0.1 * min(known_ms, unknown_ms)), detail


def one_time_code(key, at):
    """The RFC 6238 code of base32 `key` at unix time `at`."""
    secret = base64.b32decode(key + "=" * (-len(key) % 8))
    digest = hmac.new(secret, struct.pack(">Q", int(at) // 30), "sha1").digest()
    offset = digest[-1] & 15
    return "%06d" % ((int.from_bytes(digest[offset:offset + 4], "big") & 0x7FFFFFFF) % 1000000)


def post_form(path, fields):
    """Posts a browser form; returns the status, the Location header and the page."""
    connection = http.client.HTTPConnection(HOST, PORT, timeout=30)
    try:
        connection.request("POST", path, urllib.parse.urlencode(fields),
                           {"Content-Type": "application/x-www-form-urlencoded"})
        reply = connection.getresponse()
        return reply.status, reply.getheader("Location") or "", reply.read().decode("utf-8", "replace")
    finally:
        connection.close()


def google_sign_in(email):
    """Goes through the Google stand-in's page as `email`."""
    _, reply = call_json(PORT, "GET", "/account/login/google")
    state = reply["redirectUrl"].split("state=", 1)[1]
    return post_form("/account/login/google/authorize",
                     {"state": state, "email": email, "firstName": "Probe", "lastName": "Probe"})


def callback_token(location):
    prefix = "tamiro://login-callback?token="
    return location[len(prefix):] if location.startswith(prefix) else ""


def pre_hijacking():
    email = "prey@example.com"
    assert register(email) == 200
    status, reply = call_json(PORT, "POST", "/account/login", {"email": email, "password": PASSWORD})
    assert status == 200, status
    stranger = {"Authorization": "Bearer " + reply["accessToken"]}
    _, location, _ = google_sign_in(email)
    owner_in = bool(callback_token(location))
    password = login(email, PASSWORD, "127.0.0.1")
    session, _ = call_json(PORT, "GET", "/account/info", headers=stranger)
    detail = "a stranger registered the address first; the owner's Google sign-in %s; then the stranger's " \
             "password: %d, session: %d" % ("got a token" if owner_in else "got none", password, session)
    return owner_in and password == 401 and session == 401, detail


def google_two_factor():
    email = "guarded@example.com"
    _, location, _ = google_sign_in(email)  # made through Google, so its address is proven
    signed_in = {"Authorization": "Bearer " + callback_token(location)}
    _, setup = call_json(PORT, "GET", "/account/2fa/setup", headers=signed_in)
    key = setup["twoFactorAuthenticationKey"]
    status, _ = call_json(PORT, "POST", "/account/2fa/setup", {"oneTimePassword": one_time_code(key, time.time() - 30)},
                          signed_in)
    assert status == 200, status
    status, location, page = google_sign_in(email)
    handed_out = bool(callback_token(location))
    ticket = re.search(r'name="ticket" value="([^"]+)"', page)
    now = time.time()
    wrong = next(c for c in ("000000", "111111", "222222", "333333")
                 if c not in (one_time_code(key, now + d) for d in (-30, 0, 30)))
    answers = [post_form("/account/login/google/verify", {"ticket": ticket.group(1), "oneTimePassword": wrong})[0]
               for _ in range(6)] if ticket else []
    detail = "Google sign-in of a two-factor account: %s; 6 wrong codes on its code page: %s" % (
        "token handed out without a code" if handed_out else "asked for the code (%d)" % status,
        answers or "no code page")
    return not handed_out and answers[-1:] == [429], detail


def http10_lists():
    answer = raw(PORT, b"GET /tenants HTTP/1.0\r\nAuthorization: " + SIGNED_IN["Authorization"].encode() + b"\r\n\r\n")
    head, _, body = answer.partition(b"\r\n\r\n")
    head = head.lower()
    chunked = b"transfer-encoding: chunked" in head
    framing = "chunked" if chunked else "Content-Length" if b"content-length" in head else \
        "closed connection" if b"connection: close" in head else "none"
    detail = "GET /tenants over HTTP/1.0: %d, body framed by %s, %d bytes" % (status_of(answer), framing, len(body))
    return status_of(answer) == 200 and not chunked and body.startswith(b'{"data":['), detail


def early_continue():
    expect = b"Host: x\r\nContent-Type: application/json\r\nExpect: 100-continue\r\n"
    signed_in = b"Authorization: %s\r\nX-TENANT-ID: %s\r\n" % (SIGNED_IN["Authorization"].encode(),
                                                               SIGNED_IN["X-TENANT-ID"].encode())
    heads = {
        "unauthenticated 20 MB": b"POST /budget-requests HTTP/1.1\r\n" + expect + b"Content-Length: 20000000\r\n\r\n",
        "40 MB": b"POST /budget-requests HTTP/1.1\r\n" + expect + signed_in + b"Content-Length: 40000000\r\n\r\n",
        "20 KiB name": b"POST /tenants HTTP/1.1\r\n" + expect + signed_in + b"Content-Length: 20480\r\n\r\n",
    }
    seen, invited = [], 0
    for name, head in heads.items():
        answer = raw(PORT, head, wait=3)
        continued = answer.startswith(b"HTTP/1.1 100 ")
        invited += 1 if continued else 0
        final = answer.split(b"\r\n\r\n", 1)[1] if continued else answer
        seen.append("%s: %s%d" % (name, "100 then " if continued else "", status_of(final)))
    return invited == 0, "; ".join(seen)


def encoded_origin():
    allowed = []
    for origin in (b"tamiro-app://localhost%00.evil.test", b"tamiro-app%3A%2F%2Flocalhost"):
        answer = raw(PORT, b"OPTIONS /projects HTTP/1.1\r\nHost: x\r\nOrigin: " + origin +
                     b"\r\nAccess-Control-Request-Method: PUT\r\n\r\n", wait=2)
        if b"access-control-allow-origin" in answer.partition(b"\r\n\r\n")[0].lower():
            allowed.append(origin.decode())
    return not allowed, "2 encoded look-alikes of the app's origin, allowed: %s" % (", ".join(allowed) or "none")


ATTACKS = [
    ("raced attempts", raced_attempts),
    ("smuggling", smuggling),
    ("head sizes", head_sizes),
    ("slow bodies", slow_bodies),
    ("large lists", large_lists),
    ("unauthenticated cost", unauthenticated_cost),
    ("repeated filters", repeated_filters),
    ("reset timing", reset_timing),
    ("pre-hijacking", pre_hijacking),
    ("google two-factor", google_two_factor),
    ("http/1.0 lists", http10_lists),
    ("early continue", early_continue),
    ("encoded origin", encoded_origin),
]


def main():
    global PORT, PID, SIGNED_IN, PROJECT
    if not os.path.exists(BINARY):
        sys.exit("bench/service: %s is missing; build it first (cmake --build build/cmake)" % BINARY)
    wanted = [name for name, _ in ATTACKS if not sys.argv[1:] or name.split()[0] in sys.argv[1:]]
    work = tempfile.mkdtemp(prefix="tamiro-probe-")
    process, PORT = start_service(work, "--google-standin", cost="interactive")
    PID = process.pid
    failed = 0
    try:
        SIGNED_IN, PROJECT = organization(PORT, "owner@example.com", "Probe")
        if "raced attempts" not in wanted:
            assert register("raced@example.com") == 200
        for name, attack in ATTACKS:
            if name not in wanted:
                continue
            held, detail = attack()
            failed += 0 if held else 1
            print("%-22s %-6s %s" % (name, "held" if held else "FAILED", detail), flush=True)
    finally:
        process.terminate()
        process.wait(timeout=30)
        shutil.rmtree(work, ignore_errors=True)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
