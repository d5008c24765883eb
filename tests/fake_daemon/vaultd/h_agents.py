"""Agents: scrub sessions, reveal requests, templates, approvals and grants, and the
strength and breach reports."""

import base64
import datetime as dt
import math
import os
import re

from . import errors as f
from .errors import bad_request, not_found
from .h_vault import actor
from .store import new_id, now, ts, value_digest

# Kinds whose main value is a password-like value worth rating; fields of kind
# `password` are rated whatever the secret's kind.
RATED_KINDS = ("password", "login", "database", "wifi", "generic", "api_key", "token", "cloud")

# Sample breach counts for very common passwords; the seed adds its own per secret.
COMMON_BREACHED = {"password": 9_545_824, "123456": 37_359_195, "qwerty": 3_946_737,
                   "letmein": 1_184_394, "hunter2": 35_126, "welcome1": 255_302}

_PLACEHOLDER = re.compile(r"\{\{\s*([A-Za-z0-9_.\-/]+)\s*\}\}")


# Scrub sessions -----------------------------------------------------------

def scrub_register(vault, req):
    session = f.text(req, "session_id")
    names = f.texts(req, "names")
    for name in names:
        vault.secret(name)
    vault.scrub_sessions[session] = names
    return "ok", {"detail": None}


def scrub_fetch(vault, req):
    session = f.text(req, "session_id")
    if session not in vault.scrub_sessions:
        raise not_found(f"no scrub session '{session}'")
    values = []
    for name in vault.scrub_sessions[session]:
        secret = vault.secrets.get(name)
        if secret and not secret["deleted_at"]:
            values.append({"name": name, "value_b64": base64.b64encode(
                secret["value"].encode()).decode()})
            vault.record("scrub_fetch", name, actor(req))
    return "scrub_set", {"values": values}


# Reveal requests ----------------------------------------------------------

def request_reveal(vault, req):
    secret = vault.secret(f.text(req, "name"))
    request = {"id": new_id("rvr"), "name": secret["name"], "reason": f.text(req, "reason"),
               "requested_at": ts(now())}
    vault.reveal_requests.append(request)
    vault.record("request_reveal", secret["name"], actor(req))
    return "ok", {"detail": request["id"]}


def pending_reveal_requests(vault, req):
    return "pending_reveal_requests", {"requests": list(vault.reveal_requests)}


def reveal_request_dismiss(vault, req):
    ident = f.text(req, "request_id")
    before = len(vault.reveal_requests)
    vault.reveal_requests = [r for r in vault.reveal_requests if r["id"] != ident]
    if len(vault.reveal_requests) == before:
        raise not_found(f"no reveal request '{ident}'")
    return "ok", {"detail": None}


# Templates ----------------------------------------------------------------
# A template names secrets as {{ NAME }}; rendering writes the values into the
# destination file (owner-only) and remembers it as tainted.

def render_template(vault, req):
    source = f.text(req, "template_path")
    dest = f.text(req, "dest_path")
    try:
        with open(source, encoding="utf-8") as template:
            text = template.read()
    except OSError as e:
        raise not_found(f"cannot read template {source}: {e.strerror}") from None
    used = []

    def value_of(match):
        secret = vault.secret(match.group(1))
        used.append(secret["name"])
        return secret["value"]

    rendered = _PLACEHOLDER.sub(value_of, text)
    fd = os.open(dest, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
    with os.fdopen(fd, "w", encoding="utf-8") as out:
        out.write(rendered)
    gitignored = False
    if f.flag(req, "gitignore"):
        ignore = os.path.join(os.path.dirname(os.path.abspath(dest)), ".gitignore")
        with open(ignore, "a", encoding="utf-8") as out:
            out.write(os.path.basename(dest) + "\n")
        gitignored = True
    vault.tainted[os.path.abspath(dest)] = list(dict.fromkeys(used))
    for name in dict.fromkeys(used):
        vault.record("render_template", name, actor(req), destination={"kind": "file"})
    return "rendered", {"dest_path": dest, "secrets_used": list(dict.fromkeys(used)),
                        "gitignored": gitignored}


def taint_check(vault, req):
    names = vault.tainted.get(os.path.abspath(f.text(req, "path")), [])
    return "taint_status", {"tainted": bool(names), "names": names}


# Approvals and grants -----------------------------------------------------

def pending_approvals(vault, req):
    return "pending_approvals", {"requests": [
        {k: a.get(k) for k in ("id", "name", "session_id", "cwd", "reason", "requested_at")}
        for a in vault.approvals]}


def _grant(vault, name, session, ttl, once):
    # Without a time limit a grant lasts for the working day.
    seconds = ttl if ttl is not None else 8 * 3600
    vault.grants.append({"name": name, "session_id": session,
                         "expires_at": now() + dt.timedelta(seconds=seconds),
                         "remaining_uses": 1 if once else None})


def approval_decide(vault, req):
    ident = f.text(req, "request_id")
    approve = f.flag(req, "approve")
    ttl = f.count(req, "ttl_secs", required=False)
    once = f.flag(req, "once")
    request = next((a for a in vault.approvals if a["id"] == ident), None)
    if request is None:
        raise not_found(f"no approval request '{ident}'")
    vault.approvals.remove(request)
    if approve:
        _grant(vault, request["name"], request.get("session_id"), ttl, once)
    vault.record("approval_decide", request["name"], actor(req),
                 outcome="ok" if approve else "denied")
    return "ok", {"detail": None}


def approve(vault, req):
    secret = vault.secret(f.text(req, "name"))
    _grant(vault, secret["name"], f.opt_text(req, "session_id"),
           f.count(req, "ttl_secs", required=False), f.flag(req, "once"))
    vault.record("approve", secret["name"], actor(req))
    return "ok", {"detail": None}


def request_access(vault, req):
    secret = vault.secret(f.text(req, "name"))
    request = {"id": new_id("apr"), "name": secret["name"],
               "session_id": f.opt_text(req, "session_id"), "cwd": f.opt_text(req, "cwd"),
               "reason": f.text(req, "reason"), "requested_at": ts(now())}
    vault.approvals.append(request)
    vault.record("request_access", secret["name"], actor(req))
    return "ok", {"detail": request["id"]}


def list_grants(vault, req):
    session = f.opt_text(req, "session_id")
    moment = now()
    grants = [{"name": g["name"], "session_scoped": g["session_id"] is not None,
               "expires_in_secs": int((g["expires_at"] - moment).total_seconds()),
               "remaining_uses": g["remaining_uses"]}
              for g in vault.live_grants() if session is None or g["session_id"] == session]
    return "grants", {"grants": grants}


def release_grants(vault, req):
    name = f.opt_text(req, "name")
    session = f.opt_text(req, "session_id")
    vault.grants = [g for g in vault.grants
                    if not ((name is None or g["name"] == name)
                            and (session is None or g["session_id"] == session))]
    vault.record("release_grants", name, actor(req))
    return "ok", {"detail": None}


# Strength and breaches ----------------------------------------------------

def _rated_values(secrets):
    """(secret name, field name or None, value) of every value the reports look at."""
    for secret in secrets:
        if secret["kind"] in RATED_KINDS and secret["value"]:
            yield secret["name"], None, secret["value"]
        for field in secret["fields"]:
            if field["kind"] == "password" and field["value"]:
                yield secret["name"], field["name"], field["value"]


def entropy_bits(value):
    """Length times the bits of the character classes used; a known breached password
    counts as almost nothing."""
    if value.lower() in COMMON_BREACHED:
        return 8
    pool = 0
    pool += 26 if re.search(r"[a-z]", value) else 0
    pool += 26 if re.search(r"[A-Z]", value) else 0
    pool += 10 if re.search(r"[0-9]", value) else 0
    pool += 33 if re.search(r"[^a-zA-Z0-9]", value) else 0
    return int(len(value) * math.log2(max(pool, 2)))


def secret_strength_report(vault, req):
    rated = list(_rated_values(vault.live()))
    holders = {}
    for _, _, value in rated:
        holders.setdefault(value_digest(value), 0)
        holders[value_digest(value)] += 1
    groups = {}
    entries = []
    for name, field, value in rated:
        bits = entropy_bits(value)
        entry = {"name": name, "bucket": "weak" if bits < 45 else "fair" if bits < 70 else "strong",
                 "entropy_bits": bits, "length": len(value)}
        if field is not None:
            entry["field"] = field
        digest = value_digest(value)
        if holders[digest] > 1:
            entry["reuse_group"] = groups.setdefault(digest, f"shared-{len(groups) + 1}")
        entries.append(entry)
    return "strength_report", {"checked": len(entries), "entries": entries}


def breach_check(vault, req):
    names = req.get("names")
    if names is not None and (not isinstance(names, list)
                              or not all(isinstance(n, str) for n in names)):
        raise bad_request("field `names` must be a list of strings or null")
    failed = 0
    if names is None:
        chosen = vault.live()
    else:
        chosen = []
        for name in names:
            secret = vault.secrets.get(name)
            if secret is None or secret["deleted_at"]:
                failed += 1  # nothing to look up under that name
            else:
                chosen.append(secret)
    results = []
    for name, field, value in _rated_values(chosen):
        hits = vault.breached.get(value_digest(value), COMMON_BREACHED.get(value.lower(), 0))
        results.append({"name": name, "field": field, "pwned_count": hits})
    vault.record("breach_check", actor=actor(req))
    return "breach_report", {"results": results, "failed": failed}
