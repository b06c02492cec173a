"""Finds and loads libmarlix.so.4."""

from __future__ import annotations

import ctypes
import os
from pathlib import Path

SONAME = "libmarlix.so.4"
BUNDLED = Path(__file__).resolve().parent / "_lib" / SONAME


def _candidates() -> list[tuple[str, str]]:
    """Where to look, in order, each with the words that name it in an error."""
    explicit = os.environ.get("MARLIX_LIBRARY")
    if explicit:
        # An explicit choice is never passed over for another library.
        return [(explicit, "MARLIX_LIBRARY")]
    found = []
    if BUNDLED.is_file():
        found.append((str(BUNDLED), "the library installed with the package"))
    found.append((SONAME, "the system's library path"))
    return found


def load() -> tuple[ctypes.CDLL, str]:
    """The loaded library and the path or name it was loaded by."""
    failures = []
    for name, where in _candidates():
        try:
            return ctypes.CDLL(name), name
        except OSError as error:
            failures.append(f"{where} ({name}): {error}")
    raise ImportError(
        "marlix cannot load " + SONAME + ": " + "; ".join(failures) +
        ". Install the package from a wheel that carries the library (pip install ./python), "
        "install libmarlix4, or set MARLIX_LIBRARY to the library's path.")


library, library_path = load()
