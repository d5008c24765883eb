"""The daemon's framing, shared by the stand-in daemons and their test clients.

A frame is a 4-byte big-endian length, then that many bytes of JSON. Each
connection carries one request frame and gets at most one reply frame.
"""

import json
import os
import signal
import struct
import threading

# The protocol's largest body; a reader may allow more (see read_frame).
MAX_BODY = 1024 * 1024

PROTOCOL_VERSION = 13


def recv_exact(conn, n):
    """Reads exactly n bytes, or returns None when the peer closes first."""
    chunks = []
    while n > 0:
        chunk = conn.recv(min(n, 65536))
        if not chunk:
            return None
        chunks.append(chunk)
        n -= len(chunk)
    return b"".join(chunks)


def frame(body):
    return struct.pack(">I", len(body)) + body


def read_frame(conn, cap=MAX_BODY):
    """Reads one frame's body; None when the peer closes early or announces more than cap."""
    header = recv_exact(conn, 4)
    if header is None:
        return None
    (length,) = struct.unpack(">I", header)
    if length > cap:
        return None
    return recv_exact(conn, length)


def encode(value):
    """Compact JSON, UTF-8, as the program writes it."""
    return json.dumps(value, separators=(",", ":"), ensure_ascii=False).encode("utf-8")


def ok_envelope(request_id, result):
    return {"id": request_id, "status": "ok", "result": result}


def err_envelope(request_id, code, message):
    return {"id": request_id, "status": "err", "code": code, "message": message}


def serve_until_stopped(server, socket_path):
    """Serves until SIGTERM, SIGINT or the parent's end, then removes the socket.

    Prints the "ready" line tests wait for. A test that dies without stopping
    us must not leave us running: once our parent is gone we stop too.
    """
    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    signal.signal(signal.SIGINT, lambda *_: stop.set())
    serving = threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.05})
    serving.start()
    print("ready", flush=True)

    parent = os.getppid()
    while not stop.wait(0.5):
        if os.getppid() != parent:
            stop.set()
    server.shutdown()
    serving.join()
    server.server_close()
    try:
        os.unlink(socket_path)
    except FileNotFoundError:
        pass
