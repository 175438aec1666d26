"""The reference service the Python benches measure: started on a free
loopback port with a fresh data folder, and an organization to work in."""

import http.client
import json
import os
import re
import subprocess
import sys
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
BINARY = os.environ.get("TAMIRO_SERVICE_BIN", os.path.join(ROOT, "build/cmake/service/tamiro-service"))
HOST = "127.0.0.1"


def resident_mib(pid):
    """The resident memory of process `pid` in MiB."""
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0.0


def start_service(work, *options, cost="min"):
    """Starts the service with data under `work` and passwords hashed at
    `cost` (min, moderate or interactive); returns the process and its port."""
    log = open(os.path.join(work, "service.log"), "w+")
    process = subprocess.Popen(
        [BINARY, "--bind", HOST, "--port", "0", "--data", os.path.join(work, "data"), "--captcha", "off",
         "--password-cost", cost, *options], stdout=log, stderr=subprocess.STDOUT)
    for _ in range(100):
        log.seek(0)
        match = re.search(r"listening on http://[^:]*:(\d+)", log.read())
        if match:
            return process, int(match.group(1))
        if process.poll() is not None:
            break
        time.sleep(0.1)
    process.kill()
    sys.exit("bench/service: the service did not start")


def call_json(port, method, path, body=None, headers=None, timeout=30):
    """One request on a connection of its own; returns the status and the decoded answer."""
    connection = http.client.HTTPConnection(HOST, port, timeout=timeout)
    try:
        sent = {"Content-Type": "application/json", **(headers or {})}
        connection.request(method, path, json.dumps(body).encode() if body is not None else None, sent)
        reply = connection.getresponse()
        return reply.status, json.loads(reply.read() or b"null")
    finally:
        connection.close()


def organization(port, email, name):
    """Registers `email`, gives it the organization `name` with one project;
    returns the headers of a call inside it and the project's id."""
    password = "Bench!Mark2024x"
    status, _ = call_json(port, "POST", "/account/register",
                          {"email": email, "password": password, "firstName": "Bench", "lastName": name,
                           "acceptedTermsOfService": True})
    assert status == 200, status
    status, reply = call_json(port, "POST", "/account/login", {"email": email, "password": password})
    assert status == 200, status
    token = reply["accessToken"]
    status, reply = call_json(port, "POST", "/tenants", {"name": name}, {"Authorization": "Bearer " + token})
    assert status == 201, status
    headers = {"Authorization": "Bearer " + token, "X-TENANT-ID": reply["id"]}
    status, reply = call_json(port, "POST", "/projects",
                              {"title": name + " project", "description": "A project to measure with", "icon": "seed",
                               "tags": ["bench"]}, headers)
    assert status == 201, status
    return headers, reply["id"]
