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


@unittest.skipUnless(INVOKE, "needs WENVARA_INVOKE (the wenvara-invoke binary)")
class VaultCommandsTest(unittest.TestCase):
    def setUp(self):
        self.vault = RunningVault()
        self.addCleanup(self.vault.close)
        # A private home, so no settings or stored passphrase of the user's is touched.
        home = tempfile.TemporaryDirectory(prefix="wenvara-home-")
        self.addCleanup(home.cleanup)
        self.env = {**os.environ, "TOVRIK_SOCKET": self.vault.socket, "HOME": home.name,
                    "USERPROFILE": "", "TOVRIK_VAULT_DIR": home.name}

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


if __name__ == "__main__":
    unittest.main()
