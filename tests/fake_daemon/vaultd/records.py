"""The state written in the record forms the program reads.

Optional members are written as null where the program's reader takes null,
and left out where the record's own writer leaves them out.
"""

import datetime as dt
import math

from .store import now, parse_ts, ts

_INVENTORY_TEXTS = ("provider", "provider_account", "client", "project", "dashboard_url",
                    "runbook_url", "owner")
_INVENTORY_LISTS = ("usages", "links", "party_links", "project_ids")


def _without_none(record):
    return {k: v for k, v in record.items() if v is not None and v != []}


def rotation_json(vault, secret):
    rotation = secret["rotation"]
    if not rotation:
        return None
    last = parse_ts(rotation["last_rotated_at"])
    due = last + dt.timedelta(days=rotation["interval_days"])
    remaining = math.floor((due - now()).total_seconds() / 86400)
    return {"interval_days": rotation["interval_days"], "last_rotated_at": ts(last),
            "next_due_at": ts(due), "days_remaining": remaining}


def inventory_json(inventory):
    out = {k: inventory[k] for k in _INVENTORY_TEXTS if inventory.get(k) is not None}
    for key in _INVENTORY_LISTS:
        items = inventory.get(key) or []
        if items:
            out[key] = [_without_none(i) if isinstance(i, dict) else i for i in items]
    return out


def meta_json(vault, secret):
    uses = [e for e in vault.accesses(secret["name"]) if e["outcome"] == "ok"]
    meta = {
        "name": secret["name"],
        "kind": secret["kind"],
        "scope": secret["scope"],
        "created_at": secret["created_at"],
        "last_used_at": uses[-1]["ts"] if uses else None,
        "purpose": secret["purpose"],
        "tags": list(secret["tags"]),
        "notes": secret["notes"],
        "env": secret["env"],
        "tier": secret["tier"],
        "rotation": rotation_json(vault, secret),
        "deleted_at": secret["deleted_at"],
        "purge_after": secret["purge_after"],
        "never_reveal": secret["never_reveal"],
        "approval": secret["approval"],
        "allowed_paths": list(secret["allowed_paths"]),
        "fields": [_without_none({"name": f["name"], "kind": f["kind"], "label": f["label"],
                                  "order": i}) for i, f in enumerate(secret["fields"])],
        "pinned": secret["pinned"],
    }
    inventory = inventory_json(secret["inventory"])
    if inventory:
        meta["inventory"] = inventory
    if secret["expires_at"]:
        meta["expires_at"] = secret["expires_at"]
    return meta


def stats_json(vault, secret):
    moment = now()
    buckets = {"last_7d": {"ok": 0, "denied": 0, "error": 0},
               "last_30d": {"ok": 0, "denied": 0, "error": 0}}
    tools = {}
    last = {"resolve": None, "reveal": None}
    for entry in vault.accesses(secret["name"]):
        age = moment - parse_ts(entry["ts"])
        outcome = entry["outcome"] if entry["outcome"] in ("ok", "denied") else "error"
        if age <= dt.timedelta(days=30):
            buckets["last_30d"][outcome] += 1
            # Uses are counted per audit tool, in the order each tool was first seen.
            tools[entry["tool"]] = tools.get(entry["tool"], 0) + 1
            if age <= dt.timedelta(days=7):
                buckets["last_7d"][outcome] += 1
        if entry["outcome"] == "ok" and entry["tool"] in last:
            last[entry["tool"]] = entry["ts"]
    return {**buckets,
            "by_tool_30d": [{"tool": t, "count": c} for t, c in tools.items()],
            "last_resolved_at": last["resolve"], "last_revealed_at": last["reveal"]}


def describe_reply(vault, secret):
    return "describe", {"secret": meta_json(vault, secret), "stats": stats_json(vault, secret)}


def list_reply(vault, secrets):
    return "list", {"secrets": [meta_json(vault, s) for s in secrets]}


PARTY_KEYS = ("id", "kind", "name", "legal_name", "domain", "title", "email", "phone",
              "created_at", "updated_at", "device_id", "deleted_at", "aliases", "merged_into",
              "merged_ids")
PROJECT_KEYS = ("id", "name", "slug", "aliases", "party_id", "repo_path", "status",
                "confidential", "created_at", "updated_at", "device_id", "deleted_at",
                "merged_into", "merged_ids")
SPACE_KEYS = ("id", "name", "slug", "icon", "color", "order", "anchor", "include",
              "confidential", "created_at", "updated_at", "device_id", "deleted_at")


def party_json(party):
    return _without_none({k: party.get(k) for k in PARTY_KEYS})


def project_json(project):
    out = _without_none({k: project.get(k) for k in PROJECT_KEYS})
    out.setdefault("status", "active")
    out.setdefault("confidential", False)
    return out


def space_json(space):
    out = _without_none({k: space.get(k) for k in SPACE_KEYS})
    out.setdefault("confidential", False)
    return out
