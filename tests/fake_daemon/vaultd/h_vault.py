"""The vault's life cycle: status, unlock and lock, first run, unlock methods,
passphrase rotation, the audit log and backups."""

import base64
import hashlib
import json
import os
import platform

from framing import PROTOCOL_VERSION

from . import errors as f
from .errors import DaemonError, already_exists, bad_request, not_found
from .store import Vault, now, ts

UNLOCK_METHODS = ("biometric", "keystore", "interactive")


def actor(req):
    # Requests without a role (unlock, add, delete...) come from the desktop
    # program, the only client the stand-in serves.
    return req.get("role") or "ui"


def status(vault, req):
    return "status", {"protocol_version": PROTOCOL_VERSION, "unlocked": vault.unlocked,
                      "vault_path": vault.vault_path}


def _check_passphrase(vault, given):
    if given != vault.passphrase:
        raise DaemonError("bad_passphrase", "wrong passphrase")


def unlock(vault, req):
    given = f.text(req, "passphrase")
    if not vault.initialized:
        raise not_found("no vault has been created yet")
    try:
        _check_passphrase(vault, given)
    except DaemonError:
        vault.record("unlock", actor=actor(req), outcome="denied")
        raise
    if not vault.unlocked:
        vault.unlocked = True
        vault.record("unlock", actor=actor(req))
    return "ok", {"detail": None}


def lock(vault, req):
    if vault.unlocked:
        vault.unlocked = False
        vault.purge_tokens.clear()
        vault.record("lock", actor=actor(req))
    return "ok", {"detail": None}


def capabilities(vault, req):
    return "capabilities", {"os": platform.system().lower() or "linux",
                            "arch": platform.machine() or "x86_64",
                            "biometric_keystore": False, "os_keystore_usable": True,
                            "ever_installed": True, "vault_present": vault.initialized}


def _stash(vault, method):
    """Where the passphrase goes for later unlocks: the stand-in has no biometric store,
    so biometric and keystore both land in the Secret Service."""
    if method == "interactive":
        vault.unlock_mode = "no_keychain"
        vault.keystore_entry = False
        return "no_keychain"
    vault.unlock_mode = "keychain"
    vault.keystore_entry = True
    return "secret_service"


def first_run_commit(vault, req):
    passphrase = f.text(req, "passphrase")
    method = f.choice(req, "unlock_method", UNLOCK_METHODS)
    first = req.get("first_secret")
    if vault.initialized:
        raise already_exists(f"a vault already exists at {vault.vault_path}")
    if not passphrase:
        raise bad_request("the passphrase cannot be empty")
    vault.passphrase = passphrase
    vault.initialized = True
    vault.unlocked = True
    outcome = _stash(vault, method)
    added = False
    if isinstance(first, dict):
        vault.add_secret(f.text(first, "name"), f.text(first, "kind"), f.b64(first, "value_b64"),
                         purpose=f.opt_text(first, "purpose"))
        vault.record("add", first["name"], actor(req))
        added = True
    vault.record("first_run_commit", actor=actor(req))
    return "first_run_result", {"vault_initialized": True, "unlock_outcome": outcome,
                                "first_secret_added": added, "hooks_registered": False,
                                "mcp_registered": False}


def restash_keychain(vault, req):
    _check_passphrase(vault, f.text(req, "passphrase"))
    outcome = _stash(vault, f.choice(req, "unlock_method", UNLOCK_METHODS))
    vault.record("restash_keychain", actor=actor(req))
    return "restash_result", {"unlock_outcome": outcome}


def try_auto_restash(vault, req):
    outcome = _stash(vault, f.choice(req, "unlock_method", UNLOCK_METHODS))
    vault.record("try_auto_restash", actor=actor(req))
    return "restash_result", {"unlock_outcome": outcome}


def unlock_method_status(vault, req):
    return "unlock_method_status", {"configured_mode": vault.unlock_mode,
                                    "configured_biometric": False,
                                    "keystore_entry_present": vault.keystore_entry,
                                    "biometric_available": False,
                                    "os": platform.system().lower() or "linux"}


def rotate_passphrase(vault, req):
    new = f.text(req, "new_passphrase")
    if not new:
        raise bad_request("the new passphrase cannot be empty")
    vault.passphrase = new
    # A stored copy of the old passphrase would no longer open the vault.
    if vault.keystore_entry:
        vault.keystore_entry = False
        vault.unlock_mode = "no_keychain"
    vault.record("rotate_passphrase", actor=actor(req))
    return "ok", {"detail": None}


def audit(vault, req):
    limit = f.count(req, "limit")
    offset = f.count(req, "offset")
    newest_first = list(reversed(vault.audit))
    return "audit", {"entries": newest_first[offset:offset + limit]}


# Backups ------------------------------------------------------------------
# The stand-in never writes where the page points: each destination maps to a
# file in its own private folder, so exporting and importing the same path
# round-trips while nothing lands in the user's folders.

def _backup_file(vault, path):
    digest = hashlib.sha256(path.encode("utf-8")).hexdigest()[:16]
    name = os.path.basename(path.rstrip("/")) or "backup"
    return os.path.join(vault.backup_dir, f"{digest}-{name}")


def _passphrase_check(passphrase, salt):
    return hashlib.pbkdf2_hmac("sha256", passphrase.encode("utf-8"), salt, 100_000).hex()


def backup_export(vault, req):
    dest = f.text(req, "dest")
    passphrase = f.text(req, "backup_passphrase")
    force = f.flag(req, "force")
    if not dest:
        raise bad_request("the backup destination cannot be empty")
    if not passphrase:
        raise bad_request("the backup passphrase cannot be empty")
    target = _backup_file(vault, dest)
    if os.path.exists(target) and not force:
        raise already_exists(f"{dest} already exists")
    salt = os.urandom(16)
    secrets = []
    for secret in vault.secrets.values():
        if secret["deleted_at"]:
            continue
        copy = {k: v for k, v in secret.items() if k not in ("value", "history", "fields")}
        copy["value_b64"] = base64.b64encode(secret["value"].encode()).decode()
        copy["fields"] = [{**{k: v for k, v in fl.items() if k != "value"},
                           "value_b64": base64.b64encode(fl["value"].encode()).decode()}
                          for fl in secret["fields"]]
        secrets.append(copy)
    document = {"format": "tovrik-demo-backup", "created_at": ts(now()),
                "salt": salt.hex(), "check": _passphrase_check(passphrase, salt),
                "secrets": secrets}
    fd = os.open(target, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
    with os.fdopen(fd, "w", encoding="utf-8") as out:
        json.dump(document, out)
    vault.record("backup_export", actor=actor(req), destination={"kind": "file"})
    return "ok", {"detail": f"{len(secrets)} secrets exported"}


def backup_import(vault, req):
    src = f.text(req, "src")
    passphrase = f.text(req, "backup_passphrase")
    policy = f.choice(req, "on_conflict", ("fail", "skip", "overwrite"))
    try:
        with open(_backup_file(vault, src), encoding="utf-8") as source:
            document = json.load(source)
    except FileNotFoundError:
        raise not_found(f"no backup at {src}") from None
    if _passphrase_check(passphrase, bytes.fromhex(document["salt"])) != document["check"]:
        raise DaemonError("bad_passphrase", "wrong backup passphrase")
    incoming = document["secrets"]
    clashes = [s["name"] for s in incoming if s["name"] in vault.secrets]
    if clashes and policy == "fail":
        raise already_exists(f"{len(clashes)} secrets already exist: {', '.join(clashes[:5])}")
    added = overwritten = skipped = 0
    for item in incoming:
        if item["name"] in vault.secrets:
            if policy == "skip":
                skipped += 1
                continue
            overwritten += 1
        else:
            added += 1
        secret = Vault.new_secret(item["name"], item["kind"], "", item["created_at"])
        secret.update({k: v for k, v in item.items() if k not in ("value_b64", "fields")})
        secret["value"] = base64.b64decode(item["value_b64"]).decode()
        secret["fields"] = [{**{k: v for k, v in fl.items() if k != "value_b64"},
                             "value": base64.b64decode(fl["value_b64"]).decode()}
                            for fl in item["fields"]]
        secret["deleted_at"] = secret["purge_after"] = None
        secret["history"] = []
        vault.secrets[secret["name"]] = secret
    vault.record("backup_import", actor=actor(req))
    return "backup_import_report", {"added": added, "overwritten": overwritten,
                                    "skipped": skipped}
