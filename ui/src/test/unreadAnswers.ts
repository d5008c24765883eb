/** Commands whose answer the page does not read (null, or a record nobody uses): no answer is malformed. */
export const NO_RESULT: ReadonlySet<string> = new Set([
  "set_secret_field", "edit_secret_field", "remove_secret_field", "reorder_secret_fields", "secret_merge_field",
  "secret_retype", "edit_secret_basics", "update_secret_metadata", "set_secret_expiry", "set_rotation", "set_inventory",
  "set_never_reveal", "set_approval", "set_acl", "secret_health_apply", "party_update", "project_create", "project_update",
  "add_secret_with_fields", "update_secret_value", "generate_and_replace_secret_value", "soft_delete_secret",
  "restore_secret", "purge_secret", "secret_history_restore", "space_delete", "party_delete", "project_delete",
  "set_screen_record_block", "set_breach_check_enabled", "set_idle_lock_timeout", "set_otp_live_window",
  "show_main_window_cmd", "popover_hide", "quick_access_hide", "quick_access_toggle", "open_secret_in_main",
  "set_blur_hide_suspended", "quit_app", "vault_unlock", "vault_lock", "rotate_passphrase", "otp_live_stop",
  "clear_clipboard_if_ours", "import_shred_file", "backup_export", "approval_decide", "reveal_request_dismiss",
  "release_grants", "restart_daemon", "start_service", "wire_claude", "wire_agent", "browser_open_extensions_page",
  "browser_reveal_extension_folder", "sync_configure", "sync_forget",
]);
