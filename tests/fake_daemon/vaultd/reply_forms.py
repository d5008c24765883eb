"""The forms the stand-in's replies can take, for tests of what the program reads.

  shipped  the sample vault as it is
  fullest  every optional member of the vault's records given a value, so each reply
           carries every member a real daemon may send
  minimal  every optional member of the records left out, and every member a reply
           holds empty (null, an empty list or record, false) left out of the reply
           too, except those the program's reader needs (_KEPT)

A seed form changes the records before the vault starts; the reply form changes each
reply body as it leaves.
"""

import copy

FORMS = ("shipped", "fullest", "minimal")

_SECRET_TEXTS = {"scope": "~/src/app", "purpose": "Filled by the fullest form",
                 "notes": "Every optional member set.", "env": "prod", "tier": "paid"}
_INVENTORY = {
    "provider": "Acme Cloud", "provider_account": "acct-1", "client": "Northwind Traders",
    "project": "storefront", "dashboard_url": "https://dashboard.example.com",
    "runbook_url": "https://runbook.example.com", "owner": "Lena",
    "usages": [{"platform": "vercel", "project_name": "storefront", "project_id": "prj_storefront",
                "url": "https://storefront.example.com", "env": "prod",
                "first_seen": "now-30d", "last_seen": "now-1d"}],
    "links": [{"label": "Console", "url": "https://console.example.com"}],
    "project_ids": ["prj_storefront"],
}
_PARTY = {"legal_name": "Filled Ltd", "domain": "filled.example.com", "title": "Owner",
          "email": "owner@filled.example.com", "phone": "+1 555 0100", "aliases": ["filled"],
          "updated_at": "now-1d", "device_id": "dev_filled"}
_PROJECT = {"aliases": ["filled"], "repo_path": "~/src/filled", "updated_at": "now-1d",
            "device_id": "dev_filled"}
_SPACE = {"updated_at": "now-1d", "device_id": "dev_filled"}

# Members of a reply the program's reader needs even when empty (it refuses a reply without
# them as a missing field): leaving them out is no legitimate reply, whatever its form.
_KEPT = {"biometric_keystore", "biometric_available", "secrets", "members", "session_scoped",
         "paired"}


def _empty(value):
    # `is`, not `==`: a zero is a value.
    return value is None or value is False or (isinstance(value, (list, dict)) and not value)


def _fill(record, values):
    for key, value in values.items():
        if _empty(record.get(key)):
            record[key] = copy.deepcopy(value)


def fullest(seed):
    """The seed with every optional member of its records given a value."""
    seed = copy.deepcopy(seed)
    party_id = (seed.get("parties") or [{}])[0].get("id")
    for i, secret in enumerate(seed.get("secrets", [])):
        _fill(secret, _SECRET_TEXTS)
        _fill(secret, {"tags": ["filled"], "pinned": True, "expires_at": "now+20d",
                       "rotation": {"interval_days": 90, "last_rotated_at": "now-100d"},
                       "fields": [{"name": "username", "kind": "text", "label": "User",
                                   "value": f"filled-user-{i}"}]})
        for field in secret["fields"]:
            field.setdefault("label", "Filled")
        inventory = secret.setdefault("inventory", {})
        _fill(inventory, _INVENTORY)
        if party_id is not None:
            _fill(inventory, {"party_links": [{"party_id": party_id, "role": "owner",
                                               "linked_at": "now-10d"}]})
    for party in seed.get("parties", []):
        _fill(party, _PARTY)
    for project in seed.get("projects", []):
        _fill(project, {**_PROJECT, "party_id": party_id})
    for space in seed.get("spaces", []):
        _fill(space, {**_SPACE, "include": [s["name"] for s in seed.get("secrets", [])[:1]]})
    for approval in seed.get("approvals", []):
        _fill(approval, {"session_id": "sess-filled", "cwd": "~/src/app", "reason": "Filled"})
    for grant in seed.get("grants", []):
        _fill(grant, {"remaining_uses": 3})
    for entry in seed.get("audit", []):
        _fill(entry, {"peer_pid": 4242, "peer_exe_path": "/usr/bin/git",
                      "peer_exe_sha256": "0" * 64})
    return seed


def _strip(records, keys):
    for record in records:
        for key in keys:
            record.pop(key, None)


def minimal(seed):
    """The seed with every optional member of its records left out. Each secret's value is
    its own, so the strength report names no reuse group."""
    seed = copy.deepcopy(seed)
    _strip(seed.get("secrets", []), ("scope", "purpose", "notes", "env", "tier", "rotation",
                                     "expires_at", "fields", "inventory", "pinned"))
    for secret in seed.get("secrets", []):
        secret["tags"] = []
        secret["value"] = f"{secret.get('value', '')}/{secret['name']}"
    _strip(seed.get("parties", []), (*_PARTY, "merged_into", "merged_ids"))
    _strip(seed.get("projects", []), (*_PROJECT, "party_id", "merged_into", "merged_ids"))
    _strip(seed.get("spaces", []), (*_SPACE, "include"))
    _strip(seed.get("approvals", []), ("session_id", "cwd", "reason"))
    _strip(seed.get("grants", []), ("remaining_uses",))
    _strip(seed.get("audit", []), ("peer_pid", "peer_exe_path", "peer_exe_sha256"))
    return seed


def without_empty(value):
    """A reply body with every empty member the reader does not need left out, at any depth."""
    if isinstance(value, dict):
        return {k: without_empty(v) for k, v in value.items()
                if k in _KEPT or not _empty(v)}
    if isinstance(value, list):
        return [without_empty(v) for v in value]
    return value


SEEDS = {"shipped": lambda seed: seed, "fullest": fullest, "minimal": minimal}
REPLIES = {"shipped": lambda body: body, "fullest": lambda body: body, "minimal": without_empty}
