#!/usr/bin/env python3
"""A stateful stand-in for the tovrik daemon: an in-memory vault behind the real socket.

    vault_daemon.py SOCKET_PATH [--vault FILE] [--passphrase P] [--log FILE] [--replies FORM]

It listens on a Unix stream socket, speaks the daemon's framing (one request
frame and one reply frame per connection) and answers every request kind the
program sends, keeping its state across requests: secrets added are listed,
trashed ones can be restored or purged, changes show up in the audit log.
The state starts from a sample vault (sample_vault.json beside this file, or
--vault FILE) and is never written back. The vault starts locked; it opens
with the sample's demo passphrase, or with --passphrase P.

With --log, every request is appended to FILE as one JSON line, with the
values of secret-bearing members (passphrases, values, tokens, pairing codes)
replaced by "<redacted>".

With --replies fullest, every optional member of the vault's records has a value; with
--replies minimal, every optional member is left out of the records and every empty
member the program's reader does not need is left out of the replies (see
vaultd/reply_forms.py). The default, shipped, serves the sample as it is.

When listening, it prints the single line "ready". SIGTERM or SIGINT stops it
cleanly and removes the socket; so does the end of the process that started it.
"""

import argparse
import json
import os
import socketserver
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from framing import encode, frame, read_frame, serve_until_stopped  # noqa: E402
from vaultd.dispatch import handle  # noqa: E402
from vaultd.reply_forms import FORMS, REPLIES, SEEDS  # noqa: E402
from vaultd.store import Vault, load_seed  # noqa: E402

DEFAULT_VAULT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "sample_vault.json")

_SECRET_KEYS = {"passphrase", "new_passphrase", "backup_passphrase", "confirm_token",
                "pairing_code", "bearer_token"}


def redacted(value):
    """The request with every secret-bearing member's value replaced."""
    if isinstance(value, dict):
        return {k: "<redacted>" if (k in _SECRET_KEYS or k.endswith("_b64")) and v is not None
                else redacted(v) for k, v in value.items()}
    if isinstance(value, list):
        return [redacted(v) for v in value]
    return value


class Server(socketserver.ThreadingMixIn, socketserver.UnixStreamServer):
    daemon_threads = True
    block_on_close = False

    def __init__(self, socket_path, vault, log_path):
        self.vault = vault
        self.log_path = log_path
        self.log_lock = threading.Lock()
        super().__init__(socket_path, Handler)

    def handle_error(self, request, client_address):
        if isinstance(sys.exc_info()[1], ConnectionError):
            return
        super().handle_error(request, client_address)

    def log(self, request):
        if not self.log_path:
            return
        with self.log_lock, open(self.log_path, "ab") as f:
            f.write(encode(redacted(request)) + b"\n")


class Handler(socketserver.BaseRequestHandler):
    def handle(self):
        body = read_frame(self.request)
        if body is None:
            return
        try:
            envelope = json.loads(body.decode("utf-8"))
        except (UnicodeDecodeError, ValueError):
            return
        if not isinstance(envelope, dict):
            return
        self.server.log(envelope)
        self.request.sendall(frame(encode(handle(self.server.vault, envelope))))


def main():
    parser = argparse.ArgumentParser(
        description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("socket", help="Unix socket path to listen on")
    parser.add_argument("--vault", default=DEFAULT_VAULT, help="sample vault (JSON)")
    parser.add_argument("--passphrase", help="passphrase that unlocks the vault")
    parser.add_argument("--log", help="request log (JSON lines, appended, secrets redacted)")
    parser.add_argument("--backup-dir", help="folder for backups (default: a new temporary one)")
    parser.add_argument("--replies", choices=FORMS, default="shipped",
                        help="the form of the vault's records and replies")
    args = parser.parse_args()

    try:
        vault = Vault(SEEDS[args.replies](load_seed(args.vault)), args.passphrase, args.backup_dir)
    except (OSError, ValueError, KeyError, TypeError) as e:
        print(f"vault_daemon: {args.vault}: {e}", file=sys.stderr)
        return 2
    vault.reply_form = REPLIES[args.replies]

    if os.path.exists(args.socket):
        os.unlink(args.socket)
    # The socket is for its owner only, like the real daemon's.
    old_mask = os.umask(0o077)
    try:
        server = Server(args.socket, vault, args.log)
    finally:
        os.umask(old_mask)

    serve_until_stopped(server, args.socket)
    return 0


if __name__ == "__main__":
    sys.exit(main())
