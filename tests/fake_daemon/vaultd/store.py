"""The vault's state: secrets, trash, organisation, audit log and agent traffic.

Everything lives in memory. The seed file gives times either as RFC 3339
texts or relative to the moment of loading ("now-3d", "now+2h", "now-1d6h"),
so a sample vault keeps its overdue rotations and its month of audit history
whenever it is loaded.
"""

import copy
import datetime as dt
import hashlib
import json
import re
import secrets as token_source
import tempfile
import threading

from .errors import already_exists, bad_request, not_found

KINDS = ("api_key", "password", "token", "env", "ssh_key", "cert", "generic", "login",
         "database", "cloud", "credit_card", "identity", "wifi", "secure_note")
FIELD_KINDS = ("text", "password", "otp", "url", "note", "totp", "email", "phone", "date")
ENVS = ("dev", "staging", "prod")
TIERS = ("free", "test", "paid")
APPROVALS = ("always", "ask", "never")
PARTY_ROLES = ("account", "owner", "billing", "technical", "security", "contact")

# How long a trashed secret stays restorable, and a purge token valid.
TRASH_DAYS = 30
PURGE_TOKEN_SECS = 120

_RELATIVE = re.compile(r"^now((?:[+-]\d+[dhm](?:\d+[dhm])*)*)$")
_STEP = re.compile(r"([+-]?)(\d+)([dhm])")
_UNITS = {"d": "days", "h": "hours", "m": "minutes"}


def now():
    return dt.datetime.now(dt.timezone.utc).replace(microsecond=0)


def ts(moment):
    return moment.astimezone(dt.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")


def parse_ts(text):
    """An RFC 3339 text or a plain date (midnight UTC)."""
    if re.fullmatch(r"\d{4}-\d{2}-\d{2}", text):
        return dt.datetime.fromisoformat(text).replace(tzinfo=dt.timezone.utc)
    return dt.datetime.fromisoformat(text.replace("Z", "+00:00"))


def seed_time(text, base):
    """Resolves a relative seed time against `base`; other texts are kept."""
    match = _RELATIVE.match(text) if isinstance(text, str) else None
    if not match:
        return text
    moment, sign = base, "+"
    for step_sign, amount, unit in _STEP.findall(match.group(1)):
        sign = step_sign or sign  # "now-1d6h": the sign carries over to 6h
        delta = dt.timedelta(**{_UNITS[unit]: int(amount)})
        moment = moment + delta if sign == "+" else moment - delta
    return ts(moment)


def _resolve_times(value, base):
    if isinstance(value, dict):
        return {k: _resolve_times(v, base) for k, v in value.items()}
    if isinstance(value, list):
        return [_resolve_times(v, base) for v in value]
    return seed_time(value, base)


def value_digest(value):
    return hashlib.sha1(value.encode("utf-8")).hexdigest()


def slugify(name):
    slug = re.sub(r"[^a-z0-9]+", "-", name.lower()).strip("-")
    return slug or "item"


def new_id(prefix):
    return f"{prefix}_{token_source.token_hex(6)}"


class Vault:
    """One vault. Handlers run under `lock`, one request at a time."""

    def __init__(self, seed, passphrase=None, backup_dir=None):
        base = now()
        seed = _resolve_times(copy.deepcopy(seed), base)
        self.lock = threading.RLock()
        self.passphrase = passphrase if passphrase is not None else seed.get("passphrase", "")
        self.initialized = bool(seed.get("initialized", True))
        self.unlocked = False
        self.vault_path = seed.get("vault_path", "/tmp/tovrik-demo/vault.tovrik")
        self.unlock_mode = seed.get("unlock_mode", "no_keychain")
        self.keystore_entry = self.unlock_mode == "keychain"
        self.secrets = {}
        for raw in seed.get("secrets", []):
            secret = self.new_secret(raw["name"], raw.get("kind", "generic"),
                                     raw.get("value", ""), raw.get("created_at", ts(base)))
            secret.update({k: v for k, v in raw.items() if k != "value"})
            secret["fields"] = [self._seed_field(f, i) for i, f in enumerate(raw.get("fields", []))]
            secret["value"] = raw.get("value", "")
            if secret["expires_at"]:
                secret["expires_at"] = secret["expires_at"][:10]  # kept as a date, as the page sets it
            self.secrets[secret["name"]] = secret
        self.parties = {p["id"]: p for p in seed.get("parties", [])}
        self.projects = {p["id"]: p for p in seed.get("projects", [])}
        self.spaces = {s["id"]: s for s in seed.get("spaces", [])}
        self.audit = sorted(seed.get("audit", []), key=lambda e: e["ts"])
        self.approvals = seed.get("approvals", [])
        self.reveal_requests = seed.get("reveal_requests", [])
        self.grants = []
        for grant in seed.get("grants", []):
            self.grants.append({"name": grant["name"], "session_id": grant.get("session_id"),
                                "expires_at": base + dt.timedelta(
                                    seconds=grant.get("expires_in_secs", 3600)),
                                "remaining_uses": grant.get("remaining_uses")})
        # Breach counts follow the value, so a changed password stops being breached.
        self.breached = {}
        for name, hits in seed.get("breached", {}).items():
            if name in self.secrets:
                self.breached[value_digest(self.secrets[name]["value"])] = hits
        self.sync = dict(seed.get("sync", {}))
        self.sync.setdefault("paired", False)
        self.sync.setdefault("device_id", "dev_" + token_source.token_hex(4))
        self.changes_since_sync = 0
        self.pair_sessions = {}
        self.purge_tokens = {}
        self.scrub_sessions = {}
        self.tainted = {}  # rendered file → the secrets written into it
        self.backup_dir = backup_dir or tempfile.mkdtemp(prefix="tovrik-demo-backups-")
        # What each reply body goes through as it leaves (see reply_forms).
        self.reply_form = lambda body: body

    # Secrets ------------------------------------------------------------

    @staticmethod
    def _seed_field(raw, order):
        return {"name": raw["name"], "kind": raw.get("kind", "text"), "label": raw.get("label"),
                "order": order, "value": raw.get("value", "")}

    @staticmethod
    def new_secret(name, kind, value, created_at):
        return {"name": name, "kind": kind, "scope": None, "created_at": created_at,
                "purpose": None, "tags": [], "notes": None, "env": None, "tier": None,
                "rotation": None, "deleted_at": None, "purge_after": None,
                "never_reveal": False, "approval": "always", "allowed_paths": [],
                "inventory": {}, "fields": [], "expires_at": None, "pinned": False,
                "value": value, "history": []}

    def live(self):
        return sorted((s for s in self.secrets.values() if not s["deleted_at"]),
                      key=lambda s: s["name"].lower())

    def secret(self, name, trashed=False):
        """A live secret (or, with `trashed`, one in the trash) by its exact name."""
        found = self.secrets.get(name)
        if found is None or bool(found["deleted_at"]) != trashed:
            where = " in the trash" if trashed else ""
            raise not_found(f"no secret named '{name}'{where}")
        return found

    def check_new_name(self, name):
        if not name.strip():
            raise bad_request("a secret name cannot be empty")
        existing = self.secrets.get(name)
        if existing is not None:
            where = " in the trash" if existing["deleted_at"] else ""
            raise already_exists(f"a secret named '{name}' already exists{where}")

    def add_secret(self, name, kind, value, scope=None, purpose=None):
        self.check_new_name(name)
        if kind not in KINDS:
            raise bad_request(f"unknown secret kind `{kind}`")
        secret = self.new_secret(name, kind, value, ts(now()))
        secret["scope"] = scope
        secret["purpose"] = purpose
        self.secrets[name] = secret
        return secret

    def replace_value(self, secret, value):
        """Keeps the old value in the history; a new value counts as a rotation."""
        moment = ts(now())
        secret["history"].insert(0, {"value": secret["value"], "replaced_at": moment})
        secret["value"] = value
        if secret["rotation"]:
            secret["rotation"]["last_rotated_at"] = moment

    def last_value_change(self, secret):
        if secret["history"]:
            return secret["history"][0]["replaced_at"]
        return secret["created_at"]

    def field(self, secret, name):
        for field in secret["fields"]:
            if field["name"] == name:
                return field
        raise not_found(f"secret '{secret['name']}' has no field '{name}'")

    # Audit --------------------------------------------------------------

    def record(self, tool, secret_name=None, actor="ui", outcome="ok", destination=None):
        self.audit.append({"ts": ts(now()), "tool": tool, "secret_name": secret_name,
                           "destination": destination, "actor": actor, "outcome": outcome})

    def accesses(self, name):
        """Audit entries that used a secret's value, oldest first."""
        return [e for e in self.audit
                if e.get("secret_name") == name and e["tool"] in ACCESS_TOOLS]

    # Grants -------------------------------------------------------------

    def live_grants(self):
        moment = now()
        self.grants = [g for g in self.grants if g["expires_at"] > moment
                       and (g["remaining_uses"] is None or g["remaining_uses"] > 0)]
        return self.grants


# Audit tools that count as a use of the value, for statistics and `last_used_at`.
ACCESS_TOOLS = ("resolve", "reveal", "exec", "render_template", "scrub_fetch", "browser_fill")


def load_seed(path):
    with open(path, "rb") as f:
        seed = json.load(f)
    if not isinstance(seed, dict):
        raise ValueError("the sample vault must be a JSON object")
    return seed


__all__ = ["Vault", "load_seed", "now", "ts", "parse_ts", "slugify", "new_id"]
