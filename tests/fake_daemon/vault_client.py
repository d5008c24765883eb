"""A minimal client of the daemon protocol, and a runner for vault_daemon.py, for tests."""

import json
import os
import socket
import subprocess
import sys
import tempfile
import uuid

from framing import PROTOCOL_VERSION, encode, frame, read_frame

HERE = os.path.dirname(os.path.abspath(__file__))


def call(socket_path, method, **fields):
    """Sends one request; returns the reply envelope (a dict)."""
    request = {"id": str(uuid.uuid4()), "protocol_version": PROTOCOL_VERSION,
               "method": {"method": method, **fields}}
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as conn:
        conn.connect(socket_path)
        conn.sendall(frame(encode(request)))
        body = read_frame(conn)
    if body is None:
        raise ConnectionError(f"no reply to {method}")
    reply = json.loads(body)
    if reply.get("id") != request["id"]:
        raise AssertionError(f"reply id {reply.get('id')!r} does not echo the request's")
    return reply


class RunningVault:
    """vault_daemon.py on a socket in a fresh temporary folder, for one test."""

    def __init__(self, *extra_args):
        self.dir = tempfile.TemporaryDirectory(prefix="wenvara-vd-")
        self.socket = os.path.join(self.dir.name, "tovrik.sock")
        self.log = os.path.join(self.dir.name, "requests.jsonl")
        self.process = subprocess.Popen(
            [sys.executable, os.path.join(HERE, "vault_daemon.py"), self.socket,
             "--log", self.log, "--backup-dir", self.dir.name, *extra_args],
            stdout=subprocess.PIPE, text=True)
        line = self.process.stdout.readline().strip()
        if line != "ready":
            self.close()
            raise RuntimeError(f"vault_daemon.py did not get ready (said {line!r})")

    def call(self, method, **fields):
        return call(self.socket, method, **fields)

    def requests(self):
        if not os.path.exists(self.log):
            return []
        with open(self.log, encoding="utf-8") as f:
            return [json.loads(line) for line in f]

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=10)
        self.process.stdout.close()
        self.dir.cleanup()
