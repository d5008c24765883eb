"""Changes to one secret: protection, fields, metadata, basics, rotation and inventory.

Every change answers with the secret's fresh description. Where a value comes
with its clear flag, the clear runs first and the value is then set, so a
request that carries both keeps the value.
"""

from . import errors as f
from .errors import already_exists, bad_request, not_found
from .h_secrets import expiry_text
from .h_vault import actor
from .records import describe_reply
from .store import APPROVALS, ENVS, FIELD_KINDS, KINDS, PARTY_ROLES, TIERS, now, ts


def _changed(vault, req, secret, tool):
    vault.record(tool, secret["name"], actor(req))
    vault.changes_since_sync += 1
    return describe_reply(vault, secret)


def set_never_reveal(vault, req):
    secret = vault.secret(f.text(req, "name"))
    secret["never_reveal"] = f.flag(req, "value")
    return _changed(vault, req, secret, "secret_set_never_reveal")


def set_approval(vault, req):
    secret = vault.secret(f.text(req, "name"))
    secret["approval"] = f.choice(req, "mode", APPROVALS)
    return _changed(vault, req, secret, "secret_set_approval")


def set_acl(vault, req):
    secret = vault.secret(f.text(req, "name"))
    paths = f.texts(req, "allowed_paths")
    secret["allowed_paths"] = list(dict.fromkeys(p for p in paths if p.strip()))
    return _changed(vault, req, secret, "secret_set_acl")


def _put_field(secret, name, kind, label, value):
    for field in secret["fields"]:
        if field["name"] == name:
            field.update({"kind": kind, "value": value})
            if label is not None:
                field["label"] = label
            return
    secret["fields"].append({"name": name, "kind": kind, "label": label, "value": value})


def set_field(vault, req):
    secret = vault.secret(f.text(req, "name"))
    name = f.text(req, "field")
    if not name.strip():
        raise bad_request("a field name cannot be empty")
    _put_field(secret, name, f.choice(req, "kind", FIELD_KINDS), f.opt_text(req, "label"),
               f.b64(req, "value_b64"))
    return _changed(vault, req, secret, "secret_set_field")


def add_field_with_value(vault, req):
    secret = vault.secret(f.text(req, "name"))
    name = f.text(req, "field")
    if any(fl["name"] == name for fl in secret["fields"]):
        raise already_exists(f"'{secret['name']}' already has a field '{name}'")
    _put_field(secret, name, f.choice(req, "kind", FIELD_KINDS), f.opt_text(req, "label"),
               f.b64(req, "value_b64"))
    return _changed(vault, req, secret, "add_field_with_value")


def merge_field(vault, req):
    """Copies a value into another secret as a field. With `consume`, the source field
    is removed, or a source merged whole goes to the trash."""
    source = vault.secret(f.text(req, "source"))
    source_field = f.opt_text(req, "source_field")
    target = vault.secret(f.text(req, "target"))
    name = f.text(req, "field")
    kind = f.choice(req, "kind", FIELD_KINDS)
    value = vault.field(source, source_field)["value"] if source_field else source["value"]
    if source is target and source_field == name:
        raise bad_request("a field cannot be merged into itself")
    _put_field(target, name, kind, f.opt_text(req, "label"), value)
    if f.flag(req, "consume"):
        if source_field:
            source["fields"] = [fl for fl in source["fields"] if fl["name"] != source_field]
        elif source is not target:
            source["deleted_at"] = ts(now())
    vault.record("secret_merge_field", source["name"], actor(req))
    return _changed(vault, req, target, "secret_merge_field")


def retype(vault, req):
    secret = vault.secret(f.text(req, "name"))
    secret["kind"] = f.choice(req, "kind", KINDS)
    return _changed(vault, req, secret, "secret_retype")


def remove_field(vault, req):
    secret = vault.secret(f.text(req, "name"))
    field = vault.field(secret, f.text(req, "field"))
    secret["fields"].remove(field)
    return _changed(vault, req, secret, "secret_remove_field")


def edit_field(vault, req):
    secret = vault.secret(f.text(req, "name"))
    field = vault.field(secret, f.text(req, "field"))
    new_name = f.opt_text(req, "new_name")
    new_kind = f.choice(req, "new_kind", FIELD_KINDS, required=False)
    new_label = f.opt_text(req, "new_label")
    if new_name is not None and new_name != field["name"]:
        if not new_name.strip():
            raise bad_request("a field name cannot be empty")
        if any(fl["name"] == new_name for fl in secret["fields"]):
            raise already_exists(f"'{secret['name']}' already has a field '{new_name}'")
        field["name"] = new_name
    if new_kind is not None:
        field["kind"] = new_kind
    if f.flag(req, "clear_label"):
        field["label"] = None
    if new_label is not None:
        field["label"] = new_label
    return _changed(vault, req, secret, "secret_edit_field")


def reorder_fields(vault, req):
    secret = vault.secret(f.text(req, "name"))
    order = f.texts(req, "order")
    names = [fl["name"] for fl in secret["fields"]]
    if sorted(order) != sorted(names):
        raise bad_request("the order must name every field of the secret exactly once")
    secret["fields"].sort(key=lambda fl: order.index(fl["name"]))
    return _changed(vault, req, secret, "secret_reorder_fields")


def update_metadata(vault, req):
    secret = vault.secret(f.text(req, "name"))
    add_tags = f.texts(req, "add_tags")
    remove_tags = set(f.texts(req, "remove_tags"))
    notes = f.opt_text(req, "notes")
    env = f.choice(req, "env", ENVS, required=False)
    tier = f.choice(req, "tier", TIERS, required=False)
    expires = f.opt_text(req, "expires_at")
    pinned = f.opt_flag(req, "pinned")
    if expires is not None:
        expiry_text(expires)
    tags = [t for t in secret["tags"] if t not in remove_tags]
    for tag in add_tags:
        tag = tag.strip()
        if tag and tag not in tags:
            tags.append(tag)
    secret["tags"] = tags
    for key, value in (("notes", notes), ("env", env), ("tier", tier), ("expires_at", expires)):
        if f.flag(req, "clear_" + key):
            secret[key] = None
        if value is not None:
            secret[key] = value
    if pinned is not None:
        secret["pinned"] = pinned
    return _changed(vault, req, secret, "update_metadata")


def update_basics(vault, req):
    secret = vault.secret(f.text(req, "name"))
    for key in ("purpose", "scope"):
        value = f.opt_text(req, key)
        if f.flag(req, "clear_" + key):
            secret[key] = None
        if value is not None:
            secret[key] = value
    return _changed(vault, req, secret, "update_basics")


def set_rotation(vault, req):
    secret = vault.secret(f.text(req, "name"))
    interval = f.count(req, "interval_days", required=False)
    if f.flag(req, "clear"):
        secret["rotation"] = None
    if interval is not None:
        if not 1 <= interval <= 3650:
            raise bad_request("the rotation interval must be between 1 and 3650 days")
        # A new schedule counts from the last time the value changed.
        last = (secret["rotation"] or {}).get("last_rotated_at") or vault.last_value_change(secret)
        secret["rotation"] = {"interval_days": interval, "last_rotated_at": last}
    return _changed(vault, req, secret, "set_rotation")


# Inventory ----------------------------------------------------------------

def usage_key(usage):
    """The usage's platform, project (id, else name) and environment, as the page keys them."""
    project = usage.get("project_id") or usage.get("project_name") or ""
    parts = (usage.get("platform") or "", project, usage.get("env") or "")
    return ":".join(p.strip().lower() for p in parts)


def _records(patch, key, required):
    items = patch.get(key) or []
    if not isinstance(items, list) or not all(isinstance(i, dict) for i in items):
        raise bad_request(f"`{key}` must be a list of objects")
    for item in items:
        for name in required:
            if not isinstance(item.get(name), str):
                raise bad_request(f"each of `{key}` needs the text `{name}`")
    return items


def set_inventory(vault, req):
    secret = vault.secret(f.text(req, "name"))
    patch = f.record(req, "patch")
    inventory = {k: (list(v) if isinstance(v, list) else v)
                 for k, v in secret["inventory"].items()}
    for key in ("provider", "provider_account", "client", "project", "dashboard_url",
                "runbook_url", "owner"):
        value = f.opt_text(patch, key)
        if f.flag(patch, "clear_" + key):
            inventory.pop(key, None)
        if value is not None:
            inventory[key] = value

    usages = [u for u in inventory.get("usages", [])
              if usage_key(u) not in set(f.texts(patch, "remove_usage_keys"))]
    for usage in _records(patch, "add_usages", ("platform",)):
        usages = [u for u in usages if usage_key(u) != usage_key(usage)]
        usages.append({**usage, "first_seen": usage.get("first_seen") or ts(now())})
    inventory["usages"] = usages

    drop = {label.strip().lower() for label in f.texts(patch, "remove_link_labels")}
    links = [lk for lk in inventory.get("links", []) if lk["label"].strip().lower() not in drop]
    for link in _records(patch, "add_links", ("label", "url")):
        links = [lk for lk in links if lk["label"].strip().lower() != link["label"].strip().lower()]
        links.append({"label": link["label"], "url": link["url"]})
    inventory["links"] = links

    drop = set(f.texts(patch, "remove_party_link_ids"))
    party_links = [p for p in inventory.get("party_links", []) if p["party_id"] not in drop]
    for link in _records(patch, "add_party_links", ("party_id", "role")):
        if link["party_id"] not in vault.parties:
            raise not_found(f"no party with id '{link['party_id']}'")
        if link["role"] not in PARTY_ROLES:
            raise bad_request(f"unknown party role `{link['role']}`")
        party_links = [p for p in party_links if p["party_id"] != link["party_id"]]
        party_links.append({"party_id": link["party_id"], "role": link["role"],
                            "primary": bool(link.get("primary")),
                            "linked_at": link.get("linked_at") or ts(now())})
    inventory["party_links"] = party_links

    drop = set(f.texts(patch, "remove_project_ids"))
    project_ids = [p for p in inventory.get("project_ids", []) if p not in drop]
    for project_id in f.texts(patch, "add_project_ids"):
        if project_id not in vault.projects:
            raise not_found(f"no project with id '{project_id}'")
        if project_id not in project_ids:
            project_ids.append(project_id)
    inventory["project_ids"] = project_ids

    secret["inventory"] = inventory
    return _changed(vault, req, secret, "secret_set_inventory")
