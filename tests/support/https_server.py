#!/usr/bin/env python3
"""A small web server for tests of HTTPS clients.

usage: https_server.py ROUTES_FILE [--cert CERT --key KEY]

ROUTES_FILE is a JSON object: request path -> answer, each answer an object
with "status" (default 200), "body" (text, default ""), "pad" (that many
spaces appended to the body), "delay" (seconds before answering) and
"location" (a Location header; "{port}" stands for this server's port).
Unknown paths get 404. Every request's path and User-Agent are appended to
ROUTES_FILE + ".log" as one JSON line. Serves TLS when given a certificate;
prints "ready PORT" once it listens on 127.0.0.1.
"""

import argparse
import http.server
import json
import ssl
import sys
import time


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("routes")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    args = parser.parse_args()
    with open(args.routes, encoding="utf-8") as f:
        routes = json.load(f)
    log_path = args.routes + ".log"

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def do_GET(self):
            with open(log_path, "a", encoding="utf-8") as log:
                log.write(json.dumps({"path": self.path,
                                      "user_agent": self.headers.get("User-Agent")}) + "\n")
            answer = routes.get(self.path, {"status": 404, "body": "not found"})
            time.sleep(answer.get("delay", 0))
            body = (answer.get("body", "") + " " * answer.get("pad", 0)).encode()
            self.send_response(answer.get("status", 200))
            if "location" in answer:
                port = self.server.server_address[1]
                self.send_header("Location", answer["location"].replace("{port}", str(port)))
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            try:
                self.wfile.write(body)
            except (BrokenPipeError, ConnectionResetError):
                pass

        def log_message(self, *_):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(f"ready {server.server_address[1]}", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
