"""One-time codes (RFC 6238) from a base32 secret or an otpauth URI."""

import base64
import hashlib
import hmac
import struct
import time
import urllib.parse

_DIGESTS = {"SHA1": hashlib.sha1, "SHA256": hashlib.sha256, "SHA512": hashlib.sha512}


def parameters(text):
    """(secret bytes, period, digits, digest) of a field value; ValueError when it is none."""
    secret, period, digits, algorithm = text.strip(), 30, 6, "SHA1"
    if secret.lower().startswith("otpauth://"):
        query = urllib.parse.parse_qs(urllib.parse.urlsplit(secret).query)
        secret = query.get("secret", [""])[0]
        period = int(query.get("period", ["30"])[0])
        digits = int(query.get("digits", ["6"])[0])
        algorithm = query.get("algorithm", ["SHA1"])[0].upper()
    compact = secret.replace(" ", "").upper()
    key = base64.b32decode(compact + "=" * (-len(compact) % 8))
    if not key or period <= 0 or not 6 <= digits <= 10 or algorithm not in _DIGESTS:
        raise ValueError("not a one-time-code secret")
    return key, period, digits, _DIGESTS[algorithm]


def code(text, at=None):
    """(code, period, expires_at in Unix seconds) for the time `at` (now by default)."""
    key, period, digits, digest = parameters(text)
    moment = int(time.time() if at is None else at)
    counter = moment // period
    mac = hmac.new(key, struct.pack(">Q", counter), digest).digest()
    offset = mac[-1] & 0x0F
    number = struct.unpack(">I", mac[offset:offset + 4])[0] & 0x7FFFFFFF
    return str(number % 10 ** digits).zfill(digits), period, (counter + 1) * period
