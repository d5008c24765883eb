#!/usr/bin/env python3
"""A scripted stand-in for the tovrik daemon, for end-to-end tests.

It listens on a Unix stream socket and speaks the daemon's framing: a 4-byte
big-endian length, then that many bytes of JSON. Each connection carries one
request frame and gets at most one reply frame, then it is closed.

Replies come from a scenario file, a JSON object that maps a method name (the
`method` member inside the request's `method` object) to an ordered list of
replies. Each request of that method takes the next reply of its list; once
the list is used up, its last reply is repeated. A method the scenario does
not name gets an `err` reply with code "bad_request".

A reply is one JSON object:

  {"result": VALUE}                 status "ok" with VALUE as the result
  {"error": {"code": C, "message": M}}
                                    status "err" with that code and message

and may add, for fault tests:

  "wrong_id": true | "TEXT"         answer with a fresh random id (true) or with
                                    TEXT instead of echoing the request's id
  "truncate_after": N               send only the first N bytes of the frame
                                    (length header included), then close
  "announce_length": N              send a length header announcing N bytes and
                                    nothing more, then close
  "raw": "BASE64"                   send these bytes as they are (no framing),
                                    then close
  "no_answer": true                 say nothing; hold the connection open until
                                    the client closes it

A reply with neither "result" nor "error" answers with a null result. The
request's id is echoed unless "wrong_id" says otherwise.

Every request frame received in full is appended to the log file as its body
text exactly as received, one request a line (the client writes compact JSON,
which holds no line break), before the reply is sent. A body that is not a
JSON object with a method gets no reply.

When listening, the program prints the single line "ready" on standard output.
SIGTERM or SIGINT stops it cleanly (exit status 0) and removes the socket; so
does the end of the process that started it.
"""

import argparse
import base64
import json
import os
import socketserver
import struct
import sys
import threading
import uuid

from framing import (encode, err_envelope, frame, ok_envelope, read_frame,
                     serve_until_stopped)

# Requests are read whatever their announced length up to this cap, so a
# client that oversteps the protocol's 1 MiB limit shows up in the log.
READ_CAP = 64 * 1024 * 1024

REPLY_KEYS = {"result", "error", "wrong_id", "truncate_after", "announce_length", "raw",
              "no_answer"}


def load_scenario(path):
    with open(path, "rb") as f:
        scenario = json.load(f)
    if not isinstance(scenario, dict):
        raise ValueError("the scenario must be a JSON object of method names")
    for method, replies in scenario.items():
        if not isinstance(replies, list) or not replies:
            raise ValueError(f"method {method!r}: expected a non-empty list of replies")
        for reply in replies:
            if not isinstance(reply, dict):
                raise ValueError(f"method {method!r}: each reply must be an object")
            unknown = set(reply) - REPLY_KEYS
            if unknown:
                raise ValueError(f"method {method!r}: unknown reply keys {sorted(unknown)}")
            if "raw" in reply:
                base64.b64decode(reply["raw"], validate=True)
            for key in ("truncate_after", "announce_length"):
                if key in reply and not (isinstance(reply[key], int)
                                         and 0 <= reply[key] <= 0xFFFFFFFF):
                    raise ValueError(f"method {method!r}: {key} must be an unsigned 32-bit number")
    return scenario


class Server(socketserver.ThreadingMixIn, socketserver.UnixStreamServer):
    daemon_threads = True
    block_on_close = False

    def __init__(self, socket_path, scenario, log_path):
        self.scenario = scenario
        self.log_path = log_path
        self.lock = threading.Lock()
        self.used = {}
        super().__init__(socket_path, Handler)

    def handle_error(self, request, client_address):
        # Clients that hang up early are what the fault tests are about.
        if isinstance(sys.exc_info()[1], ConnectionError):
            return
        super().handle_error(request, client_address)

    def log(self, body):
        with self.lock, open(self.log_path, "ab") as f:
            f.write(body + b"\n")

    def next_reply(self, method):
        with self.lock:
            replies = self.scenario.get(method)
            if not replies:
                return {"error": {"code": "bad_request",
                                  "message": f"fake daemon has no reply for method {method!r}"}}
            index = self.used.get(method, 0)
            self.used[method] = index + 1
            return replies[min(index, len(replies) - 1)]


class Handler(socketserver.BaseRequestHandler):
    def handle(self):
        conn = self.request
        body = read_frame(conn, READ_CAP)
        if body is None:
            return
        self.server.log(body)

        try:
            request = json.loads(body.decode("utf-8"))
            method = request["method"]["method"]
        except (ValueError, KeyError, TypeError):
            return
        self.answer(conn, request.get("id"), self.server.next_reply(method))

    def answer(self, conn, request_id, reply):
        if reply.get("no_answer"):
            while conn.recv(65536):
                pass
            return
        if "raw" in reply:
            conn.sendall(base64.b64decode(reply["raw"]))
            return
        if "announce_length" in reply:
            conn.sendall(struct.pack(">I", reply["announce_length"]))
            return

        reply_id = request_id
        wrong_id = reply.get("wrong_id")
        if isinstance(wrong_id, str):
            reply_id = wrong_id
        elif wrong_id:
            reply_id = str(uuid.uuid4())

        if "error" in reply:
            envelope = err_envelope(reply_id, reply["error"]["code"], reply["error"]["message"])
        else:
            envelope = ok_envelope(reply_id, reply.get("result"))
        data = frame(encode(envelope))
        if "truncate_after" in reply:
            data = data[:reply["truncate_after"]]
        conn.sendall(data)


def main():
    parser = argparse.ArgumentParser(
        description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--socket", required=True, help="Unix socket path to listen on")
    parser.add_argument("--scenario", required=True, help="scenario file (JSON)")
    parser.add_argument("--log", required=True, help="request log (JSON lines, appended)")
    args = parser.parse_args()

    try:
        scenario = load_scenario(args.scenario)
    except (OSError, ValueError) as e:
        print(f"fake_daemon: {args.scenario}: {e}", file=sys.stderr)
        return 2

    if os.path.exists(args.socket):
        os.unlink(args.socket)
    server = Server(args.socket, scenario, args.log)

    serve_until_stopped(server, args.socket)
    return 0


if __name__ == "__main__":
    sys.exit(main())
