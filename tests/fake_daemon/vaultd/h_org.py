"""Parties, projects and spaces, and merges of parties or projects."""

from . import errors as f
from .errors import bad_request, not_found
from .h_secrets import matches_filter
from .h_vault import actor
from .records import party_json, project_json, space_json
from .store import new_id, now, slugify, ts

PARTY_TEXTS = ("legal_name", "domain", "title", "email", "phone")
SPACE_ICONS = ("box", "building", "person", "code", "server", "wallet", "flask", "moon")
SPACE_COLORS = ("neutral", "sky", "moss", "amber", "rust", "iris")


def _named(record, what):
    name = f.text(record, "name")
    if not name.strip():
        raise bad_request(f"a {what} name cannot be empty")
    return name


def _get(table, ident, what):
    found = table.get(ident)
    if found is None or found.get("deleted_at"):
        raise not_found(f"no {what} with id '{ident}'")
    return found


# Parties ------------------------------------------------------------------

def party_create(vault, req):
    draft = f.record(req, "draft")
    party = {"id": new_id("pty"), "kind": f.choice(draft, "kind", ("organization", "person")),
             "name": _named(draft, "party"), "created_at": ts(now())}
    for key in PARTY_TEXTS:
        party[key] = f.opt_text(draft, key)
    vault.parties[party["id"]] = party
    vault.record("party_create", actor=actor(req))
    return "party", {"party": party_json(party)}


def party_list(vault, req):
    parties = sorted((p for p in vault.parties.values() if not p.get("deleted_at")),
                     key=lambda p: p["name"].lower())
    return "parties", {"parties": [party_json(p) for p in parties]}


def party_describe(vault, req):
    return "party", {"party": party_json(_get(vault.parties, f.text(req, "id"), "party"))}


def party_update(vault, req):
    party = _get(vault.parties, f.text(req, "id"), "party")
    patch = f.record(req, "patch")
    if f.opt_text(patch, "name") is not None:
        party["name"] = _named(patch, "party")
    for key in PARTY_TEXTS:
        value = f.opt_text(patch, key)
        if f.flag(patch, "clear_" + key):
            party[key] = None
        if value is not None:
            party[key] = value
    party["updated_at"] = ts(now())
    vault.record("party_update", actor=actor(req))
    return "party", {"party": party_json(party)}


def _unlink_party(vault, party_id):
    for secret in vault.secrets.values():
        links = secret["inventory"].get("party_links")
        if links:
            secret["inventory"]["party_links"] = [p for p in links if p["party_id"] != party_id]
    for project in vault.projects.values():
        if project.get("party_id") == party_id:
            project["party_id"] = None


def party_delete(vault, req):
    party = _get(vault.parties, f.text(req, "id"), "party")
    del vault.parties[party["id"]]
    _unlink_party(vault, party["id"])
    # A space that followed the party keeps its hand-picked secrets only.
    for space in vault.spaces.values():
        if space["anchor"].get("party_id") == party["id"]:
            space["anchor"] = {"kind": "manual"}
    vault.record("party_delete", actor=actor(req))
    return "ok", {"detail": None}


# Projects -----------------------------------------------------------------

def _unique_slug(vault, name, own_id=None):
    base = slugify(name)
    taken = {p["slug"] for p in vault.projects.values() if p["id"] != own_id}
    slug, n = base, 2
    while slug in taken:
        slug, n = f"{base}-{n}", n + 1
    return slug


def project_create(vault, req):
    draft = f.record(req, "draft")
    name = _named(draft, "project")
    party_id = f.opt_text(draft, "party_id")
    if party_id is not None:
        _get(vault.parties, party_id, "party")
    project = {"id": new_id("prj"), "name": name, "slug": _unique_slug(vault, name),
               "aliases": list(dict.fromkeys(f.texts(draft, "aliases"))), "party_id": party_id,
               "repo_path": f.opt_text(draft, "repo_path"), "status": "active",
               "confidential": False, "created_at": ts(now())}
    vault.projects[project["id"]] = project
    vault.record("project_create", actor=actor(req))
    return "project", {"project": project_json(project)}


def project_list(vault, req):
    projects = sorted((p for p in vault.projects.values() if not p.get("deleted_at")),
                      key=lambda p: p["name"].lower())
    return "projects", {"projects": [project_json(p) for p in projects]}


def project_describe(vault, req):
    project = _get(vault.projects, f.text(req, "id"), "project")
    return "project", {"project": project_json(project)}


def project_update(vault, req):
    project = _get(vault.projects, f.text(req, "id"), "project")
    patch = f.record(req, "patch")
    if f.opt_text(patch, "name") is not None:
        project["name"] = _named(patch, "project")
        project["slug"] = _unique_slug(vault, project["name"], project["id"])
    for key in ("party_id", "repo_path"):
        value = f.opt_text(patch, key)
        if f.flag(patch, "clear_" + key):
            project[key] = None
        if value is not None:
            if key == "party_id":
                _get(vault.parties, value, "party")
            project[key] = value
    status = f.choice(patch, "status", ("active", "archived"), required=False)
    if status is not None:
        project["status"] = status
    confidential = f.opt_flag(patch, "confidential")
    if confidential is not None:
        project["confidential"] = confidential
    aliases = [a for a in project.get("aliases", []) if a not in f.texts(patch, "remove_aliases")]
    for alias in f.texts(patch, "add_aliases"):
        if alias not in aliases:
            aliases.append(alias)
    project["aliases"] = aliases
    project["updated_at"] = ts(now())
    vault.record("project_update", actor=actor(req))
    return "project", {"project": project_json(project)}


def project_delete(vault, req):
    project = _get(vault.projects, f.text(req, "id"), "project")
    del vault.projects[project["id"]]
    for secret in vault.secrets.values():
        ids = secret["inventory"].get("project_ids")
        if ids:
            secret["inventory"]["project_ids"] = [p for p in ids if p != project["id"]]
    for space in vault.spaces.values():
        if space["anchor"].get("project_id") == project["id"]:
            space["anchor"] = {"kind": "manual"}
    vault.record("project_delete", actor=actor(req))
    return "ok", {"detail": None}


# Spaces -------------------------------------------------------------------

def _anchor(value):
    if value is None:
        return {"kind": "manual"}
    if not isinstance(value, dict):
        raise bad_request("`anchor` must be an object")
    kind = f.choice(value, "kind", ("manual", "party", "project", "filter"))
    if kind == "party":
        return {"kind": kind, "party_id": f.text(value, "party_id")}
    if kind == "project":
        return {"kind": kind, "project_id": f.text(value, "project_id")}
    if kind == "filter":
        rule = f.record(value, "rule")
        return {"kind": kind, "rule": {k: rule.get(k) for k in
                                       ("provider", "project", "client", "env", "tier")}}
    return {"kind": "manual"}


def members(vault, space):
    """Names of the live secrets the space holds: those its anchor selects, and its include."""
    anchor = space["anchor"]
    names = []
    for secret in vault.live():
        inventory = secret["inventory"]
        if anchor["kind"] == "party":
            chosen = any(p["party_id"] == anchor["party_id"]
                         for p in inventory.get("party_links", []))
        elif anchor["kind"] == "project":
            chosen = anchor["project_id"] in inventory.get("project_ids", [])
        elif anchor["kind"] == "filter":
            chosen = matches_filter(secret, anchor["rule"])
        else:
            chosen = False
        if chosen or secret["name"] in space.get("include", []):
            names.append(secret["name"])
    return names


def space_create(vault, req):
    draft = f.record(req, "draft")
    orders = [s["order"] for s in vault.spaces.values()]
    space = {"id": new_id("spc"), "name": _named(draft, "space"),
             "slug": slugify(f.text(draft, "name")),
             "icon": f.choice(draft, "icon", SPACE_ICONS, required=False) or "box",
             "color": f.choice(draft, "color", SPACE_COLORS, required=False) or "neutral",
             "order": max(orders, default=-1) + 1, "anchor": _anchor(draft.get("anchor")),
             "include": [], "confidential": False, "created_at": ts(now())}
    vault.spaces[space["id"]] = space
    vault.record("space_create", actor=actor(req))
    return "space", {"space": space_json(space)}


def space_list(vault, req):
    spaces = sorted(vault.spaces.values(), key=lambda s: (s["order"], s["name"].lower()))
    return "spaces", {"spaces": [{"space": space_json(s), "members": members(vault, s)}
                                 for s in spaces]}


def space_update(vault, req):
    space = _get(vault.spaces, f.text(req, "id"), "space")
    patch = f.record(req, "patch")
    if f.opt_text(patch, "name") is not None:
        space["name"] = _named(patch, "space")
        space["slug"] = slugify(space["name"])
    icon = f.choice(patch, "icon", SPACE_ICONS, required=False)
    color = f.choice(patch, "color", SPACE_COLORS, required=False)
    order = f.count(patch, "order", required=False)
    confidential = f.opt_flag(patch, "confidential")
    for key, value in (("icon", icon), ("color", color), ("order", order),
                       ("confidential", confidential)):
        if value is not None:
            space[key] = value
    if patch.get("anchor") is not None:
        space["anchor"] = _anchor(patch["anchor"])
    drop = set(f.texts(patch, "remove_include"))
    include = [n for n in space.get("include", []) if n not in drop]
    for name in f.texts(patch, "add_include"):
        vault.secret(name)
        if name not in include:
            include.append(name)
    space["include"] = include
    space["updated_at"] = ts(now())
    vault.record("space_update", actor=actor(req))
    return "space", {"space": space_json(space)}


def space_delete(vault, req):
    space = _get(vault.spaces, f.text(req, "id"), "space")
    del vault.spaces[space["id"]]
    vault.record("space_delete", actor=actor(req))
    return "ok", {"detail": None}


# Merges -------------------------------------------------------------------

def entity_merge(vault, req):
    """Folds parties or projects into a survivor: links move to it, names become aliases."""
    kind = f.choice(req, "kind", ("party", "project"))
    table = vault.parties if kind == "party" else vault.projects
    survivor = _get(table, f.text(req, "survivor_id"), kind)
    absorbed_ids = f.texts(req, "absorbed_ids")
    absorbed = [_get(table, i, kind) for i in absorbed_ids if i != survivor["id"]]
    key = "party_links" if kind == "party" else "project_ids"
    affected = []
    for secret in vault.live():
        held = secret["inventory"].get(key, [])
        ids = [p["party_id"] for p in held] if kind == "party" else held
        if any(a["id"] in ids for a in absorbed):
            affected.append(secret["name"])
    kept = list(dict.fromkeys(survivor.get("aliases", []) + [a["name"] for a in absorbed]))
    plan = {"survivor_id": survivor["id"], "survivor_name": survivor["name"],
            "absorbed_ids": [a["id"] for a in absorbed],
            "absorbed_names": [a["name"] for a in absorbed], "affected_secrets": affected,
            "kept_aliases": kept, "already_merged": list(survivor.get("merged_ids", [])),
            "discarded_fields": []}
    if f.flag(req, "apply"):
        for secret in vault.secrets.values():
            inventory = secret["inventory"]
            if kind == "party":
                for link in inventory.get("party_links", []):
                    if any(link["party_id"] == a["id"] for a in absorbed):
                        link["party_id"] = survivor["id"]
                seen, links = set(), []
                for link in inventory.get("party_links", []):
                    if link["party_id"] not in seen:
                        seen.add(link["party_id"])
                        links.append(link)
                if "party_links" in inventory:
                    inventory["party_links"] = links
            elif "project_ids" in inventory:
                ids = [survivor["id"] if any(p == a["id"] for a in absorbed) else p
                       for p in inventory["project_ids"]]
                inventory["project_ids"] = list(dict.fromkeys(ids))
        survivor["aliases"] = kept
        survivor["merged_ids"] = list(survivor.get("merged_ids", [])) + plan["absorbed_ids"]
        for item in absorbed:
            del table[item["id"]]
        vault.record("entity_merge", actor=actor(req))
    return "merge_plan", {"plan": plan}
