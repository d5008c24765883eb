"""The program's vault commands against the stand-in vault, through wenvara-invoke."""

import json
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from vault_client import RunningVault  # noqa: E402

PASSPHRASE = "correct horse demo"  # the sample vault's demo passphrase
INVOKE = os.environ.get("WENVARA_INVOKE")
TOOL_DIR = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "bin")


@unittest.skipUnless(INVOKE, "needs WENVARA_INVOKE (the wenvara-invoke binary)")
class VaultCommandsTest(unittest.TestCase):
    def setUp(self):
        self.vault = RunningVault()
        self.addCleanup(self.vault.close)
        # A private home, so no settings or stored passphrase of the user's is touched.
        home = tempfile.TemporaryDirectory(prefix="wenvara-home-")
        self.addCleanup(home.cleanup)
        # The stand-in tovrik tool first on PATH, keeping its state in the private home.
        self.env = {**os.environ, "TOVRIK_SOCKET": self.vault.socket, "HOME": home.name,
                    "USERPROFILE": "", "TOVRIK_VAULT_DIR": home.name,
                    "PATH": TOOL_DIR + os.pathsep + os.environ.get("PATH", "")}

    def invoke(self, command, args=None):
        """(exit status, parsed output line) of one command."""
        run = subprocess.run([INVOKE, command, json.dumps(args or {})], env=self.env,
                             capture_output=True, text=True, timeout=30)
        return run.returncode, json.loads(run.stdout)

    def status(self):
        code, view = self.invoke("vault_status")
        self.assertEqual(code, 0)
        self.assertTrue(view["daemon_reachable"], view)
        return view

    def test_unlock_with_the_wrong_then_the_right_passphrase(self):
        self.assertFalse(self.status()["unlocked"])
        code, error = self.invoke("vault_unlock", {"passphrase": "wrong horse",
                                                   "useTouchid": False})
        self.assertEqual(code, 1)
        self.assertEqual((error["kind"], error["code"]), ("daemon", "bad_passphrase"))
        self.assertFalse(self.status()["unlocked"])

        code, result = self.invoke("vault_unlock", {"passphrase": PASSPHRASE,
                                                    "useTouchid": False})
        self.assertEqual((code, result), (0, None))
        view = self.status()
        self.assertTrue(view["unlocked"])
        self.assertEqual(view["protocol_version"], 13)

    def test_lock_then_status(self):
        self.invoke("vault_unlock", {"passphrase": PASSPHRASE, "useTouchid": False})
        self.assertTrue(self.status()["unlocked"])
        self.assertEqual(self.invoke("vault_lock"), (0, None))
        self.assertFalse(self.status()["unlocked"])
        self.assertEqual([r["method"]["method"] for r in self.vault.requests()],
                         ["unlock", "status", "lock", "status"])

    def test_the_unlock_screens_reads_answer_while_locked(self):
        code, caps = self.invoke("capabilities")
        self.assertEqual(code, 0)
        self.assertTrue(caps["vault_present"])
        code, methods = self.invoke("unlock_method_status")
        self.assertEqual(code, 0)
        self.assertEqual(methods["configured_mode"], "no_keychain")

    def unlock(self):
        self.assertEqual(self.invoke("vault_unlock", {"passphrase": PASSPHRASE,
                                                      "useTouchid": False}), (0, None))

    def findings(self):
        code, scan = self.invoke("secret_health_scan")
        self.assertEqual(code, 0, scan)
        return {(f["secret"], f["detector"]): f for f in scan["findings"]}

    def test_every_machine_repair_of_the_sample_applies_and_its_finding_goes(self):
        self.unlock()
        # (secret, detector, requests the repair sends, the finding after it)
        cases = [
            ("ci-runner-account", "kind_mismatch", ["secret_retype"], "gone"),
            ("status-page-admin", "identity_in_purpose",
             ["secret_set_field", "update_basics", "secret_retype"], "gone"),
            # The split-credentials repair keeps its source secret, so the finding stays.
            ("smtp_user", "orphan_pair", ["secret_merge_field"], "kept"),
        ]
        for secret, detector, sent, after in cases:
            with self.subTest(secret=secret):
                finding = self.findings()[(secret, detector)]
                before = len(self.vault.requests())
                code, steps = self.invoke("secret_health_apply", {"finding": finding})
                self.assertEqual((code, steps), (0, len(sent)))
                methods = [r["method"]["method"] for r in self.vault.requests()[before:]]
                self.assertEqual([m for m in methods if m not in ("list", "describe")], sent)
                self.assertEqual((secret, detector) in self.findings(), after == "kept")
        # What needs a human value is never applied.
        gap = self.findings()[("gcp-service-account", "template_gap")]
        code, error = self.invoke("secret_health_apply", {"finding": gap})
        self.assertEqual(code, 1, error)

    def test_the_strength_report_and_the_breach_check_name_the_weak_and_breached(self):
        self.unlock()
        code, report = self.invoke("secret_strength_report")
        self.assertEqual(code, 0, report)
        weak = {e["name"] for e in report["entries"] if e["bucket"] == "weak"}
        self.assertLessEqual({"router-admin", "old-ftp-password"}, weak)
        self.assertEqual(self.invoke("set_breach_check_enabled", {"value": True}), (0, None))
        code, result = self.invoke("breach_check", {"names": None})
        self.assertEqual(code, 0, result)
        self.assertLessEqual({"router-admin", "old-ftp-password"},
                             {r["name"] for r in result["results"] if r["pwned_count"] > 0})

    def test_the_stand_in_tool_wires_agents_and_repairs_the_doctor_report(self):
        def report():
            code, checks = self.invoke("run_doctor")
            self.assertEqual(code, 0, checks)
            return {c["name"]: c["status"] for c in checks}

        def wired():
            code, rows = self.invoke("agent_status")
            self.assertEqual(code, 0, rows)
            return {r["id"] for r in rows if r["wired"]}

        self.assertEqual(wired(), {"codex"})
        self.assertEqual((report()["launchd"], report()["claude.hooks"]), ("fail", "warn"))
        for command, args in [("wire_agent", {"client": "cursor"}), ("wire_claude", {}),
                              ("start_service", {})]:
            self.assertEqual(self.invoke(command, args), (0, None), command)
        self.assertEqual(wired(), {"codex", "cursor"})
        self.assertEqual(set(report().values()), {"pass"})


if __name__ == "__main__":
    unittest.main()
