"""The daemon's refusals and the readers of request fields that raise them."""

import base64
import binascii


class DaemonError(Exception):
    """Answered as an `err` reply with one of the daemon's twelve codes."""

    def __init__(self, code, message):
        super().__init__(message)
        self.code = code
        self.message = message


def bad_request(message):
    return DaemonError("bad_request", message)


def not_found(message):
    return DaemonError("not_found", message)


def already_exists(message):
    return DaemonError("already_exists", message)


def forbidden(message):
    return DaemonError("forbidden", message)


def _field(req, key, types, what, required):
    if key not in req or req[key] is None:
        if required:
            raise bad_request(f"missing field `{key}`")
        return None
    value = req[key]
    # bool is an int in Python; a count must not accept true.
    if not isinstance(value, types) or (isinstance(value, bool) and bool not in types):
        raise bad_request(f"field `{key}` must be {what}")
    return value


def text(req, key):
    return _field(req, key, (str,), "a string", True)


def opt_text(req, key):
    return _field(req, key, (str,), "a string", False)


def flag(req, key):
    """A boolean; absent counts as false, as the program always sends it."""
    value = _field(req, key, (bool,), "a boolean", False)
    return bool(value)


def opt_flag(req, key):
    return _field(req, key, (bool,), "a boolean", False)


def count(req, key, required=True):
    value = _field(req, key, (int,), "an unsigned integer", required)
    if value is not None and value < 0:
        raise bad_request(f"field `{key}` must be an unsigned integer")
    return value


def integer(req, key):
    return _field(req, key, (int,), "an integer", True)


def texts(req, key):
    value = _field(req, key, (list,), "a list of strings", False) or []
    if not all(isinstance(v, str) for v in value):
        raise bad_request(f"field `{key}` must be a list of strings")
    return value


def record(req, key):
    value = _field(req, key, (dict,), "an object", False)
    return value if value is not None else {}


def choice(req, key, names, required=True):
    value = _field(req, key, (str,), "a string", required)
    if value is not None and value not in names:
        raise bad_request(f"unknown {key} `{value}`")
    return value


def b64_bytes(req, key):
    data = text(req, key)
    try:
        return base64.b64decode(data, validate=True)
    except (binascii.Error, ValueError):
        raise bad_request(f"field `{key}` is not valid base64") from None


def b64(req, key):
    """Decodes a `_b64` field to text; the stand-in keeps values as text."""
    raw = b64_bytes(req, key)
    try:
        return raw.decode("utf-8")
    except UnicodeDecodeError:
        raise bad_request(f"field `{key}` is not UTF-8 text") from None
