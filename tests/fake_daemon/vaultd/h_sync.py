"""Device pairing and relay sync, and the browser companion.

No relay is contacted: pairing completes as soon as both messages have been
exchanged, and a sync reports the changes made since the last one as pushed.
"""

import base64
import os
import secrets as token_source

from . import errors as f
from .errors import DaemonError, already_exists, bad_request, not_found
from .h_vault import actor
from .store import now, ts

# Words of the pairing code, read aloud from one screen to the other.
_WORDS = ("amber", "basil", "cedar", "delta", "ember", "fjord", "grove", "harbor", "indigo",
          "juniper", "kelp", "lumen", "maple", "nectar", "onyx", "pebble", "quartz", "raven",
          "sage", "tundra", "umber", "violet", "willow", "zephyr")


def _message():
    return base64.b64encode(os.urandom(32)).decode("ascii")


def sync_status(vault, req):
    sync = vault.sync
    return "sync_status", {"paired": sync["paired"], "repo_id": sync.get("repo_id"),
                           "device_id": sync["device_id"], "paired_at": sync.get("paired_at"),
                           "relay_url": sync.get("relay_url"),
                           "bearer_set": bool(sync.get("bearer_set"))}


def sync_configure(vault, req):
    relay = f.opt_text(req, "relay_url")
    bearer = f.opt_text(req, "bearer_token")
    if f.flag(req, "clear_relay_url"):
        vault.sync["relay_url"] = None
    if relay is not None:
        if not relay.startswith(("https://", "http://")):
            raise bad_request("the relay address must start with https://")
        vault.sync["relay_url"] = relay
    if f.flag(req, "clear_bearer_token"):
        vault.sync["bearer_set"] = False
    if bearer is not None:
        # Only whether a token is set is ever shown; the token itself is not kept.
        vault.sync["bearer_set"] = bool(bearer)
    vault.record("sync_configure", actor=actor(req))
    return "ok", {"detail": None}


def sync_forget(vault, req):
    for key in ("repo_id", "paired_at"):
        vault.sync[key] = None
    vault.sync["paired"] = False
    vault.record("sync_forget", actor=actor(req))
    return "ok", {"detail": None}


def sync_now(vault, req):
    if not vault.sync["paired"]:
        raise bad_request("this device is not paired; pair it first")
    if not vault.sync.get("relay_url"):
        raise bad_request("no relay is configured")
    pushed, vault.changes_since_sync = vault.changes_since_sync, 0
    vault.sync["last_sync_at"] = ts(now())
    vault.record("sync_now", actor=actor(req))
    return "sync_report", {"pulled": 0, "pushed": pushed, "kept_local": 0, "rejected_remote": 0}


def _check_unpaired(vault, req):
    if vault.sync["paired"] and not f.flag(req, "force"):
        raise already_exists("this device is already paired; forget the pairing first")


def _finish_pairing(vault, relay=None):
    vault.sync.update({"paired": True, "repo_id": "repo_" + token_source.token_hex(8),
                       "paired_at": ts(now())})
    if relay:
        vault.sync["relay_url"] = relay
    return vault.sync["repo_id"]


def pair_init_start(vault, req):
    relay = f.text(req, "relay_url")
    f.text(req, "session_id")
    _check_unpaired(vault, req)
    code = [token_source.choice(_WORDS) for _ in range(6)]
    session = "pair_" + token_source.token_hex(8)
    vault.pair_sessions[session] = {"role": "init", "relay": relay}
    return "pair_init_started", {"pair_session": session, "pairing_code": code,
                                 "outbound_msg_b64": _message(),
                                 "qr_uri": f"tovrik-pair://{'-'.join(code)}?relay={relay}"}


def _session(vault, req, role):
    session = f.text(req, "pair_session")
    state = vault.pair_sessions.get(session)
    if state is None or state["role"] != role:
        raise not_found(f"no pairing session '{session}'")
    f.b64_bytes(req, "peer_msg_b64")
    del vault.pair_sessions[session]
    return state


def pair_init_finish(vault, req):
    state = _session(vault, req, "init")
    repo = _finish_pairing(vault, state["relay"])
    vault.record("pair_init_finish", actor=actor(req))
    return "pair_init_finished", {"sealed_handoff_b64": _message(), "repo_id": repo}


def pair_accept_start(vault, req):
    code = f.text(req, "pairing_code")
    _check_unpaired(vault, req)
    if len(code.replace("-", " ").split()) < 4:
        raise bad_request("that pairing code is too short")
    session = "pair_" + token_source.token_hex(8)
    vault.pair_sessions[session] = {"role": "accept", "relay": None}
    return "pair_accept_started", {"pair_session": session, "outbound_msg_b64": _message()}


def pair_accept_finish(vault, req):
    _session(vault, req, "accept")
    f.b64_bytes(req, "sealed_handoff_b64")
    repo = _finish_pairing(vault)
    vault.record("pair_accept_finish", actor=actor(req))
    return "pair_accept_finished", {"repo_id": repo}


def browser(vault, req):
    """Browser autofill is not offered on this platform, as on the real one."""
    raise DaemonError("browser_unsupported_platform",
                      "browser autofill is macOS-only in this version")
