"""Routes one request to its handler and turns the outcome into a reply envelope."""

from framing import PROTOCOL_VERSION, err_envelope, ok_envelope

from . import h_agents, h_edit, h_org, h_secrets, h_sync, h_vault
from .errors import DaemonError

# Requests answered while the vault is locked; every other one needs it open.
_WHILE_LOCKED = {"status", "unlock", "lock", "capabilities", "first_run_commit",
                 "unlock_method_status", "restash_keychain", "taint_check",
                 "browser_taint_check"}

HANDLERS = {
    # vault
    "status": h_vault.status,
    "unlock": h_vault.unlock,
    "lock": h_vault.lock,
    "audit": h_vault.audit,
    "backup_export": h_vault.backup_export,
    "backup_import": h_vault.backup_import,
    "rotate_passphrase": h_vault.rotate_passphrase,
    "capabilities": h_vault.capabilities,
    "first_run_commit": h_vault.first_run_commit,
    "restash_keychain": h_vault.restash_keychain,
    "unlock_method_status": h_vault.unlock_method_status,
    "try_auto_restash": h_vault.try_auto_restash,
    # secrets
    "list": h_secrets.list_secrets,
    "add": h_secrets.add,
    "update": h_secrets.update,
    "capture": h_secrets.capture,
    "delete": h_secrets.delete,
    "restore": h_secrets.restore,
    "list_deleted": h_secrets.list_deleted,
    "purge_prepare": h_secrets.purge_prepare,
    "purge": h_secrets.purge,
    "resolve": h_secrets.resolve,
    "reveal": h_secrets.reveal,
    "describe": h_secrets.describe,
    "secret_history_list": h_secrets.history_list,
    "secret_history_restore": h_secrets.history_restore,
    "secret_duplicate": h_secrets.duplicate,
    "rotation_due": h_secrets.rotation_due,
    "add_with_fields": h_secrets.add_with_fields,
    # changes to one secret
    "secret_set_never_reveal": h_edit.set_never_reveal,
    "secret_set_approval": h_edit.set_approval,
    "secret_set_acl": h_edit.set_acl,
    "secret_set_inventory": h_edit.set_inventory,
    "secret_set_field": h_edit.set_field,
    "secret_merge_field": h_edit.merge_field,
    "secret_retype": h_edit.retype,
    "secret_remove_field": h_edit.remove_field,
    "secret_edit_field": h_edit.edit_field,
    "secret_reorder_fields": h_edit.reorder_fields,
    "add_field_with_value": h_edit.add_field_with_value,
    "update_metadata": h_edit.update_metadata,
    "update_basics": h_edit.update_basics,
    "set_rotation": h_edit.set_rotation,
    # agents
    "scrub_register": h_agents.scrub_register,
    "scrub_fetch": h_agents.scrub_fetch,
    "request_reveal": h_agents.request_reveal,
    "pending_reveal_requests": h_agents.pending_reveal_requests,
    "reveal_request_dismiss": h_agents.reveal_request_dismiss,
    "render_template": h_agents.render_template,
    "taint_check": h_agents.taint_check,
    "pending_approvals": h_agents.pending_approvals,
    "approval_decide": h_agents.approval_decide,
    "approve": h_agents.approve,
    "request_access": h_agents.request_access,
    "list_grants": h_agents.list_grants,
    "release_grants": h_agents.release_grants,
    "secret_strength_report": h_agents.secret_strength_report,
    "breach_check": h_agents.breach_check,
    # pairing and sync
    "pair_init_start": h_sync.pair_init_start,
    "pair_init_finish": h_sync.pair_init_finish,
    "pair_accept_start": h_sync.pair_accept_start,
    "pair_accept_finish": h_sync.pair_accept_finish,
    "sync_status": h_sync.sync_status,
    "sync_forget": h_sync.sync_forget,
    "sync_configure": h_sync.sync_configure,
    "sync_now": h_sync.sync_now,
    # organisation
    "party_create": h_org.party_create,
    "party_list": h_org.party_list,
    "party_describe": h_org.party_describe,
    "party_update": h_org.party_update,
    "party_delete": h_org.party_delete,
    "project_create": h_org.project_create,
    "project_list": h_org.project_list,
    "project_describe": h_org.project_describe,
    "project_update": h_org.project_update,
    "project_delete": h_org.project_delete,
    "space_create": h_org.space_create,
    "space_list": h_org.space_list,
    "space_update": h_org.space_update,
    "space_delete": h_org.space_delete,
    "entity_merge": h_org.entity_merge,
    # browser companion
    "browser_candidates": h_sync.browser,
    "browser_fill": h_sync.browser,
    "browser_save_login": h_sync.browser,
    "browser_tab_event": h_sync.browser,
    "browser_taint_check": h_sync.browser,
    "browser_fill_request": h_sync.browser,
    "browser_pending_requests": h_sync.browser,
    "browser_request_dismiss": h_sync.browser,
}


def handle(vault, envelope):
    """One request envelope in, one reply envelope out (a dict)."""
    request_id = envelope.get("id") if isinstance(envelope.get("id"), str) else ""
    version = envelope.get("protocol_version")
    if version != PROTOCOL_VERSION:
        return err_envelope(request_id, "version_mismatch",
                            f"protocol version {version} is not supported "
                            f"(this daemon speaks {PROTOCOL_VERSION})")
    request = envelope.get("method")
    tag = request.get("method") if isinstance(request, dict) else None
    handler = HANDLERS.get(tag)
    if handler is None:
        return err_envelope(request_id, "bad_request", f"unknown method {tag!r}")
    with vault.lock:
        if tag not in _WHILE_LOCKED and not vault.unlocked:
            return err_envelope(request_id, "locked", "the vault is locked")
        try:
            kind, fields = handler(vault, request)
        except DaemonError as e:
            return err_envelope(request_id, e.code, e.message)
        except Exception as e:  # a stand-in bug must still answer, not hang the client
            return err_envelope(request_id, "internal", f"{type(e).__name__}: {e}")
    return ok_envelope(request_id, vault.reply_form({"kind": kind, **fields}))
