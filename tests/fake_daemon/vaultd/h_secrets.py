"""Secrets: listing, creation, values, trash and purge, reveals, history, copies."""

import base64
import datetime as dt
import secrets as token_source

from . import errors as f
from . import totp
from .errors import DaemonError, bad_request, forbidden, not_found
from .h_vault import actor
from .records import describe_reply, list_reply, rotation_json
from .store import (FIELD_KINDS, KINDS, PURGE_TOKEN_SECS, TRASH_DAYS, new_id, now, parse_ts,
                    ts)


def matches_filter(secret, rule):
    """The list filter: every member that is set must match (texts without regard to case)."""
    inventory = secret["inventory"]
    for key in ("provider", "project", "client"):
        wanted = rule.get(key)
        if wanted is not None and (inventory.get(key) or "").lower() != wanted.lower():
            return False
    for key in ("env", "tier"):
        if rule.get(key) is not None and secret[key] != rule[key]:
            return False
    return True


def list_secrets(vault, req):
    scope = f.opt_text(req, "scope")
    rule = f.record(req, "filter")
    found = [s for s in vault.live()
             if (scope is None or s["scope"] == scope) and matches_filter(s, rule)]
    return list_reply(vault, found)


def _fields_from(req):
    out = []
    for given in req.get("fields") or []:
        if not isinstance(given, dict):
            raise bad_request("each field must be an object")
        slug = f.text(given, "slug")
        if any(field["name"] == slug for field in out):
            raise bad_request(f"field '{slug}' is given twice")
        out.append({"name": slug, "kind": f.choice(given, "kind", FIELD_KINDS),
                    "label": f.opt_text(given, "label"), "order": len(out),
                    "value": f.b64(given, "value_b64")})
    return out


def add(vault, req):
    name = f.text(req, "name")
    kind = f.choice(req, "kind", KINDS)
    value = f.b64(req, "value_b64")
    vault.add_secret(name, kind, value, f.opt_text(req, "scope"), f.opt_text(req, "purpose"))
    vault.record("add", name, actor(req))
    return "ok", {"detail": None}


def add_with_fields(vault, req):
    name = f.text(req, "name")
    kind = f.choice(req, "kind", KINDS)
    value = f.b64(req, "value_b64")
    fields = _fields_from(req)
    secret = vault.add_secret(name, kind, value, f.opt_text(req, "scope"),
                              f.opt_text(req, "purpose"))
    secret["fields"] = fields
    vault.record("add", name, actor(req))
    return "ok", {"detail": None}


def update(vault, req):
    secret = vault.secret(f.text(req, "name"))
    vault.replace_value(secret, f.b64(req, "value_b64"))
    vault.record("update", secret["name"], actor(req))
    return "ok", {"detail": None}


def capture(vault, req):
    """Stores a value an agent captured: a new secret, or a new value of an existing one."""
    name = f.text(req, "name")
    value = f.b64(req, "value_b64")
    if name in vault.secrets and not vault.secrets[name]["deleted_at"]:
        vault.replace_value(vault.secrets[name], value)
    else:
        vault.add_secret(name, "generic", value)
    vault.record("capture", name, actor(req))
    return "captured", {"name": name, "bytes": len(value.encode("utf-8"))}


def delete(vault, req):
    secret = vault.secret(f.text(req, "name"))
    moment = now()
    secret["deleted_at"] = ts(moment)
    secret["purge_after"] = ts(moment + dt.timedelta(days=TRASH_DAYS))
    vault.record("delete", secret["name"], actor(req))
    return "ok", {"detail": None}


def restore(vault, req):
    secret = vault.secret(f.text(req, "name"), trashed=True)
    secret["deleted_at"] = secret["purge_after"] = None
    vault.record("restore", secret["name"], actor(req))
    return "ok", {"detail": None}


def list_deleted(vault, req):
    trashed = sorted((s for s in vault.secrets.values() if s["deleted_at"]),
                     key=lambda s: s["deleted_at"], reverse=True)
    return list_reply(vault, trashed)


def purge_prepare(vault, req):
    secret = vault.secret(f.text(req, "name"), trashed=True)
    token = token_source.token_urlsafe(24)
    expires = now() + dt.timedelta(seconds=PURGE_TOKEN_SECS)
    # One token per secret: a new prepare replaces the one before.
    vault.purge_tokens[secret["name"]] = (token, expires)
    return "purge_token", {"token": token, "expires_at": ts(expires)}


def purge(vault, req):
    name = f.text(req, "name")
    given = f.text(req, "confirm_token")
    secret = vault.secret(name, trashed=True)
    pending = vault.purge_tokens.get(name)
    if pending is None or not token_source.compare_digest(pending[0], given):
        vault.record("purge", name, actor(req), outcome="denied")
        raise forbidden(f"no valid confirmation token for purging '{name}'; prepare the purge again")
    del vault.purge_tokens[name]
    if pending[1] < now():
        raise forbidden("the confirmation token has expired; prepare the purge again")
    del vault.secrets[secret["name"]]
    vault.record("purge", name, actor(req))
    return "ok", {"detail": None}


def _agent_gate(vault, secret, req):
    """Approval mode and grants, for callers other than the desktop program."""
    role = actor(req)
    if role == "ui" or secret["approval"] == "always":
        return
    name = secret["name"]
    if secret["approval"] == "never":
        raise forbidden(f"agents may not use '{name}'")
    session = req.get("session_id")
    for grant in vault.live_grants():
        if grant["name"] == name and grant["session_id"] in (None, session):
            if grant["remaining_uses"] is not None:
                grant["remaining_uses"] -= 1
            return
    if not any(a["name"] == name and a.get("session_id") == session for a in vault.approvals):
        vault.approvals.append({"id": new_id("apr"), "name": name, "session_id": session,
                                "cwd": req.get("cwd"), "reason": req.get("reason"),
                                "requested_at": ts(now())})
    raise DaemonError("approval_required", f"'{name}' needs your approval in Wenvara")


def _value(secret, field_name):
    """(value, totp_period, totp_expires_at) of the secret's value or of one field."""
    if field_name is None:
        return secret["value"], None, None
    field = next((fl for fl in secret["fields"] if fl["name"] == field_name), None)
    if field is None:
        raise not_found(f"secret '{secret['name']}' has no field '{field_name}'")
    if field["kind"] == "totp":
        try:
            return totp.code(field["value"])
        except (ValueError, TypeError):
            raise DaemonError("internal", f"field '{field_name}' holds no valid "
                                          "one-time-code secret") from None
    return field["value"], None, None


def _resolved(value, period, expires):
    out = {"value_b64": base64.b64encode(value.encode("utf-8")).decode("ascii")}
    if period is not None:
        out["totp_period"] = period
        out["totp_expires_at"] = expires
    return "resolved", out


def resolve(vault, req):
    secret = vault.secret(f.text(req, "name"))
    field = f.opt_text(req, "field")
    try:
        _agent_gate(vault, secret, req)
    except DaemonError:
        vault.record("resolve", secret["name"], actor(req), "denied", {"kind": "env"})
        raise
    result = _value(secret, field)
    vault.record("resolve", secret["name"], actor(req), destination={"kind": "env"})
    return _resolved(*result)


def reveal(vault, req):
    secret = vault.secret(f.text(req, "name"))
    field = f.opt_text(req, "field")
    purpose = f.choice(req, "purpose", ("display", "clipboard"))
    destination = {"kind": purpose}
    if secret["never_reveal"]:
        vault.record("reveal", secret["name"], actor(req), "denied", destination)
        raise forbidden(f"'{secret['name']}' is protected from being revealed")
    try:
        _agent_gate(vault, secret, req)
    except DaemonError:
        vault.record("reveal", secret["name"], actor(req), "denied", destination)
        raise
    result = _value(secret, field)
    vault.record("reveal", secret["name"], actor(req), destination=destination)
    return _resolved(*result)


def describe(vault, req):
    name = f.text(req, "name")
    secret = vault.secrets.get(name)
    if secret is None:
        raise not_found(f"no secret named '{name}'")
    return describe_reply(vault, secret)


def history_list(vault, req):
    secret = vault.secret(f.text(req, "name"))
    entries = [{"index": i, "replaced_at": h["replaced_at"], "length": len(h["value"])}
               for i, h in enumerate(secret["history"])]
    return "secret_history", {"name": secret["name"], "entries": entries}


def history_restore(vault, req):
    secret = vault.secret(f.text(req, "name"))
    index = f.count(req, "index")
    if index >= len(secret["history"]):
        raise not_found(f"'{secret['name']}' has no earlier value {index}")
    # The current value goes into the history like any other replaced value.
    old = secret["history"].pop(index)
    vault.replace_value(secret, old["value"])
    vault.record("secret_history_restore", secret["name"], actor(req))
    return describe_reply(vault, secret)


def duplicate(vault, req):
    source = vault.secret(f.text(req, "name"))
    new_name = f.text(req, "new_name")
    vault.check_new_name(new_name)
    copy = {k: (list(v) if isinstance(v, list) else v) for k, v in source.items()}
    copy.update({"name": new_name, "created_at": ts(now()), "history": [], "pinned": False,
                 "fields": [dict(fl) for fl in source["fields"]],
                 "inventory": {k: (list(v) if isinstance(v, list) else v)
                               for k, v in source["inventory"].items()}})
    if source["rotation"]:
        copy["rotation"] = {"interval_days": source["rotation"]["interval_days"],
                            "last_rotated_at": copy["created_at"]}
    vault.secrets[new_name] = copy
    vault.record("secret_duplicate", new_name, actor(req))
    return describe_reply(vault, copy)


def rotation_due(vault, req):
    within = f.integer(req, "within_days")
    due = [s for s in vault.live()
           if s["rotation"] and rotation_json(vault, s)["days_remaining"] <= within]
    due.sort(key=lambda s: rotation_json(vault, s)["days_remaining"])
    return list_reply(vault, due)


def expiry_text(text):
    """An expiry must read as a date or an RFC 3339 time."""
    try:
        parse_ts(text)
    except ValueError:
        raise bad_request(f"'{text}' is not a date (expected YYYY-MM-DD)") from None
    return text
