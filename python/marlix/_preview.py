"""Label pictures without a printer: a ZPL II stream drawn by libmarlix_preview.so.4 as the
printer would print it, each label a one-bit PNG picture."""

from __future__ import annotations

import ctypes
import logging
import os
import struct
import zlib
from ctypes import POINTER, Structure, c_char_p, c_double, c_int, c_size_t, c_ubyte, c_void_p
from pathlib import Path
from typing import Any, Optional, Union

from ._library import library as _main  # noqa: F401 (loaded first: the preview links it)

SONAME = "libmarlix_preview.so.4"
BUNDLED = Path(__file__).resolve().parent / "_lib" / SONAME

logger = logging.getLogger("marlix.preview")


class _Options(Structure):
    _fields_ = [("dots_per_mm", c_int), ("width_mm", c_double), ("height_mm", c_double),
                ("labels_per_quantity", c_int), ("max_labels", c_int)]


class _Label(Structure):
    _fields_ = [("index", c_int), ("width", c_int), ("height", c_int), ("stride", c_int),
                ("dots", POINTER(c_ubyte))]


_Handler = ctypes.CFUNCTYPE(c_int, POINTER(_Label), c_void_p)
_preview_library: Optional[ctypes.CDLL] = None

# Results of the library that are not a count of labels.
_STATUS = {-1: "a bad argument", -2: "no memory", -3: "stopped", -4: "a file not written",
           -5: "no job"}


def _preview() -> ctypes.CDLL:
    """The preview library, loaded on first use: a program that never draws a preview needs
    none of the libraries it draws with."""
    global _preview_library
    if _preview_library is not None:
        return _preview_library
    explicit = os.environ.get("MARLIX_PREVIEW_LIBRARY")
    names = [explicit] if explicit else ([str(BUNDLED)] if BUNDLED.is_file() else []) + [SONAME]
    failures = []
    for name in names:
        try:
            library = ctypes.CDLL(name)
            break
        except OSError as error:
            failures.append(f"{name}: {error}")
    else:
        raise ImportError(f"marlix cannot load {SONAME}: " + "; ".join(failures) +
                          ". Install the package from a wheel that carries it or set "
                          "MARLIX_PREVIEW_LIBRARY to its path.")
    library.marlix_preview_default_options.argtypes = [POINTER(_Options)]
    library.marlix_preview_default_options.restype = None
    library.marlix_preview_render.argtypes = [c_char_p, c_size_t, POINTER(_Options), _Handler,
                                              c_void_p, POINTER(c_void_p)]
    library.marlix_preview_render.restype = c_int
    library.marlix_preview_warning_count.argtypes = [c_void_p]
    library.marlix_preview_warning_count.restype = c_size_t
    library.marlix_preview_warning.argtypes = [c_void_p, c_size_t]
    library.marlix_preview_warning.restype = c_char_p
    library.marlix_preview_free_warnings.argtypes = [c_void_p]
    library.marlix_preview_free_warnings.restype = None
    _preview_library = library
    return library


_INVERT = bytes(255 - value for value in range(256))  # our 1 bits are black, PNG's are white


def _png(width: int, height: int, stride: int, dots: Any) -> bytes:
    """A one-bit greyscale PNG of rows `stride` bytes apart (bit 7 leftmost, 1 black)."""
    raw = ctypes.string_at(dots, stride * height)
    rows = b"".join(b"\0" + raw[y * stride:(y + 1) * stride].translate(_INVERT)
                    for y in range(height))

    def chunk(kind: bytes, body: bytes) -> bytes:
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", width, height, 1, 0, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b""))


def preview(zpl: Union[str, bytes], dpmm: int = 8, *, width_mm: float = 101.6,
            height_mm: float = 152.4, max_labels: int = 1000) -> list[bytes]:
    """The labels `zpl` prints, each a one-bit PNG picture (``bytes``), as a printer of
    `dpmm` dots a millimetre (8, 12 or 24) draws them; `width_mm` and `height_mm` are the
    label's size where the stream sets none (^PW, ^LL), `max_labels` at most (0: all).

    A ``str`` is sent as UTF-8. What the preview could not draw (an unknown command, a
    missing stored object, data a symbology refuses) goes to the ``logging`` logger
    "marlix.preview" as warnings. Raises ``ValueError`` for options out of range and
    ``MemoryError`` when the preview runs out of memory."""
    for name, value in (("dpmm", dpmm), ("max_labels", max_labels)):
        if not isinstance(value, int) or isinstance(value, bool):
            raise TypeError(f"{name} takes an int, not {type(value).__name__}")
    if dpmm not in (8, 12, 24):
        raise ValueError(f"dpmm takes 8, 12 or 24, not {dpmm}")
    for name, size in (("width_mm", width_mm), ("height_mm", height_mm)):
        if not 0 < size <= 2000:
            raise ValueError(f"{name} takes a length above 0 and up to 2000, not {size}")
    if not 0 <= max_labels <= 2**31 - 1:
        raise ValueError(f"max_labels takes 0 to {2**31 - 1}, not {max_labels}")
    data = zpl.encode() if isinstance(zpl, str) else bytes(zpl)
    library = _preview()
    options = _Options()
    library.marlix_preview_default_options(ctypes.byref(options))
    options.dots_per_mm, options.width_mm, options.height_mm = dpmm, width_mm, height_mm
    options.max_labels = max_labels
    pictures: list[bytes] = []

    def take(label: Any, _: Any) -> int:
        value = label.contents
        pictures.append(_png(value.width, value.height, value.stride, value.dots))
        return 0

    warnings = c_void_p()
    result = library.marlix_preview_render(data, len(data), ctypes.byref(options),
                                           _Handler(take), None, ctypes.byref(warnings))
    try:
        for index in range(library.marlix_preview_warning_count(warnings)):
            logger.warning("%s", library.marlix_preview_warning(warnings, index).decode(
                errors="replace"))
    finally:
        library.marlix_preview_free_warnings(warnings)
    if result == -2:
        raise MemoryError("the preview ran out of memory")
    if result < 0:
        raise ValueError(f"the preview failed: {_STATUS.get(result, result)}")
    return pictures
