"""The stand-in vault at the protocol level: state kept across requests, and every
reply readable by the program's own reply reader."""

import base64
import json
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from vault_client import RunningVault  # noqa: E402
from vaultd import totp  # noqa: E402

PASSPHRASE = "correct horse demo"  # the sample vault's demo passphrase
EMPTY_FILTER = {"provider": None, "project": None, "client": None, "env": None, "tier": None}


def b64(text):
    return base64.b64encode(text.encode("utf-8")).decode("ascii")


def list_request():
    # Exactly what the program's `list` typed call sends.
    return {"role": "ui", "scope": None, "cwd": None, "project_only": False,
            "filter": EMPTY_FILTER}


class VaultCase(unittest.TestCase):
    def setUp(self):
        self.vault = RunningVault()
        self.addCleanup(self.vault.close)

    def ok(self, method, **fields):
        reply = self.vault.call(method, **fields)
        self.assertEqual(reply["status"], "ok", f"{method}: {reply}")
        return reply["result"]

    def refused(self, method, **fields):
        reply = self.vault.call(method, **fields)
        self.assertEqual(reply["status"], "err", f"{method} was not refused: {reply}")
        return reply["code"]

    def names(self):
        return [s["name"] for s in self.ok("list", **list_request())["secrets"]]

    def trash(self):
        return [s["name"] for s in self.ok("list_deleted")["secrets"]]

    def unlock(self):
        self.ok("unlock", passphrase=PASSPHRASE)


class LockingTest(VaultCase):
    def test_only_the_demo_passphrase_unlocks(self):
        self.assertEqual(self.refused("unlock", passphrase="wrong horse"), "bad_passphrase")
        self.assertFalse(self.ok("status")["unlocked"])
        self.unlock()
        self.assertTrue(self.ok("status")["unlocked"])

    def test_requests_that_need_the_open_vault_are_refused_while_locked(self):
        self.unlock()
        self.assertIn("stripe-test-key", self.names())
        self.ok("lock")
        cases = [("list", list_request()), ("describe", {"name": "stripe-test-key", "role": "ui"}),
                 ("audit", {"limit": 10, "offset": 0}), ("party_list", {"role": "ui"}),
                 ("reveal", {"name": "stripe-test-key", "role": "ui", "purpose": "display"})]
        for method, fields in cases:
            with self.subTest(method=method):
                self.assertEqual(self.refused(method, **fields), "locked")
        # Status and the unlock method still answer, so the lock screen can work.
        self.assertFalse(self.ok("status")["unlocked"])
        self.ok("unlock_method_status", role="ui")

    def test_after_a_rotation_only_the_new_passphrase_unlocks(self):
        self.unlock()
        self.ok("rotate_passphrase", new_passphrase="a new demo phrase", role="ui")
        self.ok("lock")
        self.assertEqual(self.refused("unlock", passphrase=PASSPHRASE), "bad_passphrase")
        self.ok("unlock", passphrase="a new demo phrase")

    def test_a_passphrase_given_on_the_command_line_replaces_the_demo_one(self):
        other = RunningVault("--passphrase", "another demo phrase")
        self.addCleanup(other.close)
        self.assertEqual(other.call("unlock", passphrase=PASSPHRASE)["code"], "bad_passphrase")
        self.assertEqual(other.call("unlock", passphrase="another demo phrase")["status"], "ok")

    def test_the_request_log_never_holds_a_passphrase_or_a_value(self):
        self.unlock()
        self.ok("add", name="logged-secret", kind="password", scope=None, purpose=None,
                value_b64=b64("demo-value-not-for-logs"))
        with open(self.vault.log, encoding="utf-8") as f:
            log = f.read()
        self.assertNotIn(PASSPHRASE, log)
        self.assertNotIn(b64("demo-value-not-for-logs"), log)
        self.assertEqual([r["method"]["method"] for r in self.vault.requests()],
                         ["unlock", "add"])


class SecretsTest(VaultCase):
    def setUp(self):
        super().setUp()
        self.unlock()

    def test_a_secret_added_with_fields_is_listed_and_described(self):
        self.ok("add_with_fields", name="new-login", kind="login", scope=None,
                purpose="Demo account", value_b64=b64("demo-pass-1"),
                fields=[{"slug": "username", "kind": "text", "value_b64": b64("demo-user")},
                        {"slug": "url", "kind": "url", "label": "Sign-in page",
                         "value_b64": b64("https://login.example.com")}])
        self.assertIn("new-login", self.names())
        described = self.ok("describe", name="new-login", role="ui")
        secret = described["secret"]
        self.assertEqual((secret["kind"], secret["purpose"]), ("login", "Demo account"))
        self.assertEqual(secret["fields"],
                         [{"name": "username", "kind": "text", "order": 0},
                          {"name": "url", "kind": "url", "label": "Sign-in page", "order": 1}])
        self.assertEqual(described["stats"]["last_30d"], {"ok": 0, "denied": 0, "error": 0})
        revealed = self.ok("reveal", name="new-login", role="ui", purpose="display",
                           field="username")
        self.assertEqual(base64.b64decode(revealed["value_b64"]).decode(), "demo-user")

    def test_names_are_unique_across_the_vault_and_its_trash(self):
        self.assertEqual(self.refused("add", name="stripe-test-key", kind="api_key", scope=None,
                                      purpose=None, value_b64=b64("x")), "already_exists")
        self.ok("delete", name="stripe-test-key")
        self.assertEqual(self.refused("add", name="stripe-test-key", kind="api_key", scope=None,
                                      purpose=None, value_b64=b64("x")), "already_exists")

    def test_trash_then_restore(self):
        self.ok("delete", name="sentry-dsn")
        self.assertNotIn("sentry-dsn", self.names())
        self.assertIn("sentry-dsn", self.trash())
        trashed = next(s for s in self.ok("list_deleted")["secrets"] if s["name"] == "sentry-dsn")
        self.assertIsNotNone(trashed["deleted_at"])
        self.assertIsNotNone(trashed["purge_after"])
        self.ok("restore", name="sentry-dsn")
        self.assertIn("sentry-dsn", self.names())
        self.assertNotIn("sentry-dsn", self.trash())
        self.assertEqual(self.refused("restore", name="sentry-dsn"), "not_found")

    def test_purge_needs_the_token_of_purge_prepare(self):
        self.ok("delete", name="sentry-dsn")
        self.assertEqual(self.refused("purge", name="sentry-dsn", confirm_token="guessed"),
                         "forbidden")
        token = self.ok("purge_prepare", name="sentry-dsn")["token"]
        self.assertEqual(self.refused("purge", name="sentry-dsn", confirm_token=token + "x"),
                         "forbidden")
        self.assertIn("sentry-dsn", self.trash())
        self.ok("purge", name="sentry-dsn", confirm_token=token)
        self.assertNotIn("sentry-dsn", self.trash())
        self.assertEqual(self.refused("describe", name="sentry-dsn", role="ui"), "not_found")

    def test_a_purge_token_is_bound_to_its_secret_and_used_once(self):
        self.ok("delete", name="sentry-dsn")
        self.ok("delete", name="mapbox-public-token")
        token = self.ok("purge_prepare", name="sentry-dsn")["token"]
        self.assertEqual(self.refused("purge", name="mapbox-public-token", confirm_token=token),
                         "forbidden")
        self.ok("purge", name="sentry-dsn", confirm_token=token)
        self.ok("restore", name="mapbox-public-token")
        self.assertEqual(self.refused("purge_prepare", name="mapbox-public-token"), "not_found")

    def test_a_replaced_value_can_be_restored_from_the_history(self):
        self.ok("update", name="feature-flags-salt", value_b64=b64("demo-salt-new"))
        entries = self.ok("secret_history_list", name="feature-flags-salt", role="ui")["entries"]
        self.assertEqual([(e["index"], e["length"]) for e in entries],
                         [(0, len("demo-salt-3b1f9d7c"))])
        self.ok("secret_history_restore", name="feature-flags-salt", index=0, role="ui")
        revealed = self.ok("reveal", name="feature-flags-salt", role="ui", purpose="display")
        self.assertEqual(base64.b64decode(revealed["value_b64"]).decode(), "demo-salt-3b1f9d7c")
        self.assertEqual(self.refused("secret_history_restore", name="feature-flags-salt",
                                      index=5, role="ui"), "not_found")

    def test_a_never_reveal_secret_is_not_revealed(self):
        self.assertEqual(self.refused("reveal", name="stripe-live-key", role="ui",
                                      purpose="clipboard"), "forbidden")

    def test_changes_and_reveals_land_in_the_audit_log_newest_first(self):
        self.ok("update_metadata", name="sentry-dsn", add_tags=["new-tag"], remove_tags=[],
                notes=None, clear_notes=False, env=None, clear_env=False, tier=None,
                clear_tier=False, clear_expires_at=False, role="ui")
        self.ok("reveal", name="sentry-dsn", role="ui", purpose="display")
        latest = self.ok("audit", limit=2, offset=0)["entries"]
        self.assertEqual([(e["tool"], e["secret_name"], e["actor"]) for e in latest],
                         [("reveal", "sentry-dsn", "ui"), ("update_metadata", "sentry-dsn", "ui")])
        self.assertEqual(latest[0]["destination"], {"kind": "display"})


class OneTimeCodeTest(unittest.TestCase):
    # RFC 6238, appendix B: SHA-1 with the secret "12345678901234567890".
    URI = ("otpauth://totp/Demo?secret=GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ&digits=8&period=30")

    def test_codes_follow_the_rfc_test_vectors(self):
        for at, expected in [(59, "94287082"), (1111111109, "07081804"),
                             (2000000000, "69279037")]:
            with self.subTest(at=at):
                code, period, expires = totp.code(self.URI, at)
                self.assertEqual(code, expected)
                self.assertEqual(period, 30)
                self.assertEqual(expires, (at // 30 + 1) * 30)

    def test_a_value_that_is_no_base32_secret_is_refused(self):
        with self.assertRaises(ValueError):
            totp.code("not a secret!")


def _program_verdicts(bodies):
    checker = os.environ.get("VAULT_REPLY_CHECK")
    out = subprocess.run([checker], input="\n".join(bodies) + "\n", capture_output=True,
                         text=True, check=True).stdout
    return out.splitlines()


@unittest.skipUnless(os.environ.get("VAULT_REPLY_CHECK"), "needs VAULT_REPLY_CHECK")
class ProgramReadsEveryReplyTest(VaultCase):
    """One request of every kind the program sends, each written as the program writes
    it; the program's reader must accept the reply, with the kind its command expects."""

    def test_every_reply_reads_with_the_expected_kind(self):
        ui = {"role": "ui"}
        steps = [
            ("status", {}, "status"),
            ("capabilities", ui, "capabilities"),
            ("unlock_method_status", ui, "unlock_method_status"),
            ("unlock", {"passphrase": PASSPHRASE}, "ok"),
            ("list", list_request(), "list"),
            ("rotation_due", {"within_days": 14}, "list"),
            ("describe", {"name": "cloud-console", **ui}, "describe"),
            ("add", {"name": "p1", "kind": "password", "scope": None, "purpose": None,
                     "value_b64": b64("demo-1")}, "ok"),
            ("add_with_fields", {"name": "p2", "kind": "login", "scope": "work", "purpose": "x",
                                 "value_b64": b64("demo-2"),
                                 "fields": [{"slug": "username", "kind": "text",
                                             "value_b64": b64("u")}]}, "ok"),
            ("update", {"name": "p1", "value_b64": b64("demo-1b")}, "ok"),
            ("secret_set_never_reveal", {"name": "p1", "value": True, **ui}, "describe"),
            ("secret_set_approval", {"name": "p1", "mode": "ask", **ui}, "describe"),
            ("secret_set_acl", {"name": "p1", "allowed_paths": ["~/src"], **ui}, "describe"),
            ("secret_set_inventory", {"name": "p1", "patch": {
                "provider": "Demo", "clear_provider": False, "clear_provider_account": False,
                "clear_client": False, "clear_project": False, "clear_dashboard_url": False,
                "clear_runbook_url": False, "clear_owner": False,
                "add_usages": [{"platform": "vercel", "env": "prod"}],
                "add_links": [{"label": "Docs", "url": "https://docs.example.com"}],
                "add_party_links": [{"party_id": "pty_northwind", "role": "owner",
                                     "primary": True}],
                "add_project_ids": ["prj_storefront"]}, **ui}, "describe"),
            ("secret_set_field", {"name": "p2", "field": "otp", "kind": "totp",
                                  "value_b64": b64("JBSWY3DPEHPK3PXP"), **ui}, "describe"),
            ("secret_edit_field", {"name": "p2", "field": "username", "new_name": "login",
                                   "new_kind": None, "new_label": "Login", "clear_label": False,
                                   **ui}, "describe"),
            ("secret_reorder_fields", {"name": "p2", "order": ["otp", "login"], **ui},
             "describe"),
            ("secret_merge_field", {"source": "p1", "target": "p2", "field": "password",
                                    "kind": "password", "consume": False, **ui}, "describe"),
            ("secret_remove_field", {"name": "p2", "field": "password", **ui}, "describe"),
            ("secret_retype", {"name": "p2", "kind": "generic", **ui}, "describe"),
            ("update_basics", {"name": "p2", "purpose": None, "clear_purpose": True,
                               "scope": "home", "clear_scope": False}, "describe"),
            ("update_metadata", {"name": "p2", "add_tags": ["a"], "remove_tags": [],
                                 "notes": "n", "clear_notes": False, "env": "dev",
                                 "clear_env": False, "tier": "free", "clear_tier": False,
                                 "expires_at": "2030-01-31", "clear_expires_at": False,
                                 "pinned": True, **ui}, "describe"),
            ("set_rotation", {"name": "p2", "interval_days": 30, "clear": False}, "describe"),
            ("reveal", {"name": "p2", **ui, "purpose": "display", "field": "otp"}, "resolved"),
            ("reveal", {"name": "p2", **ui, "purpose": "clipboard"}, "resolved"),
            ("secret_history_list", {"name": "p1", **ui}, "secret_history"),
            ("secret_history_restore", {"name": "p1", "index": 0, **ui}, "describe"),
            ("secret_duplicate", {"name": "p2", "new_name": "p3", **ui}, "describe"),
            ("delete", {"name": "p3"}, "ok"),
            ("list_deleted", {}, "list"),
            ("restore", {"name": "p3"}, "ok"),
            ("delete", {"name": "p3"}, "ok"),
            ("purge_prepare", {"name": "p3"}, "purge_token"),
            ("audit", {"limit": 1000, "offset": 0}, "audit"),
            ("pending_approvals", ui, "pending_approvals"),
            ("approval_decide", {"request_id": "apr_demo01", "approve": True, "ttl_secs": None,
                                 "once": False, **ui}, "ok"),
            ("list_grants", {"session_id": None, **ui}, "grants"),
            ("release_grants", {"name": None, "session_id": None, **ui}, "ok"),
            ("pending_reveal_requests", ui, "pending_reveal_requests"),
            ("reveal_request_dismiss", {"request_id": "rvr_demo01", **ui}, "ok"),
            ("secret_strength_report", ui, "strength_report"),
            ("breach_check", {"names": None, **ui}, "breach_report"),
            ("breach_check", {"names": [], **ui}, "breach_report"),
            ("party_create", {"draft": {"kind": "person", "name": "Demo Person"}, **ui}, "party"),
            ("party_list", ui, "parties"),
            ("party_describe", {"id": "pty_lena", **ui}, "party"),
            ("party_update", {"id": "pty_lena", "patch": {
                "clear_legal_name": False, "clear_domain": False, "clear_title": True,
                "clear_email": False, "clear_phone": False}, **ui}, "party"),
            ("project_create", {"draft": {"name": "Demo project"}, **ui}, "project"),
            ("project_list", ui, "projects"),
            ("project_describe", {"id": "prj_billing", **ui}, "project"),
            ("project_update", {"id": "prj_billing", "patch": {
                "status": "archived", "clear_party_id": False, "clear_repo_path": False}, **ui},
             "project"),
            ("space_create", {"draft": {"name": "Demo space", "icon": "flask", "color": "iris",
                                        "anchor": {"kind": "project",
                                                   "project_id": "prj_storefront"}}, **ui},
             "space"),
            ("space_list", ui, "spaces"),
            ("space_update", {"id": "spc_office", "patch": {"add_include": ["p2"], "order": 5},
                              **ui}, "space"),
            ("space_delete", {"id": "spc_prod", **ui}, "ok"),
            ("project_delete", {"id": "prj_billing", **ui}, "ok"),
            ("party_delete", {"id": "pty_lena", **ui}, "ok"),
            ("sync_status", ui, "sync_status"),
            ("sync_configure", {"relay_url": "https://relay.example.com",
                                "clear_relay_url": False, "bearer_token": "demo-bearer",
                                "clear_bearer_token": False, **ui}, "ok"),
            ("pair_accept_start", {"pairing_code": "amber basil cedar delta", **ui,
                                   "force": False}, "pair_accept_started"),
            ("sync_forget", ui, "ok"),
            ("backup_export", {"dest": "/tmp/demo.tovrik-backup", "backup_passphrase": "bk",
                               "force": False, **ui}, "ok"),
            ("backup_import", {"src": "/tmp/demo.tovrik-backup", "backup_passphrase": "bk",
                               "on_conflict": "skip", **ui}, "backup_import_report"),
            ("restash_keychain", {"passphrase": PASSPHRASE, "unlock_method": "keystore", **ui},
             "restash_result"),
            ("try_auto_restash", {"unlock_method": "interactive", **ui}, "restash_result"),
            ("rotate_passphrase", {"new_passphrase": "new demo phrase", **ui}, "ok"),
            ("first_run_commit", {"passphrase": "x", "unlock_method": "interactive",
                                  "first_secret": None, **ui}, "error already_exists"),
            ("lock", {}, "ok"),
            ("list", list_request(), "error locked"),
        ]
        bodies, got, want = [], [], []
        for method, fields, kind in steps:
            reply = self.vault.call(method, **fields)
            bodies.append(_raw(reply))
            got.append(method)
            want.append((method, f"err {kind[6:]}" if kind.startswith("error ") else f"ok {kind}"))
            # The purge needs the token the step before it returned.
            if method == "purge_prepare" and reply["status"] == "ok":
                reply = self.vault.call("purge", name=fields["name"],
                                        confirm_token=reply["result"]["token"])
                bodies.append(_raw(reply))
                got.append("purge")
                want.append(("purge", "ok ok"))
        self.assertEqual(list(zip(got, _program_verdicts(bodies))), want)


def _raw(reply):
    return json.dumps(reply, separators=(",", ":"), ensure_ascii=False)


if __name__ == "__main__":
    unittest.main()
