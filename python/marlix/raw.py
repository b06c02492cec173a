"""The C API as it stands: every exported function with its C name, arguments and result.

``marlix.raw.Vx_Prn_Text(50, 100, 1, b"A", 30, 20, 0, b"HELLO")`` calls the C function of
that name. Each function has its argument and result types declared, so ctypes converts and
checks every argument:

- ``const char*`` takes ``bytes`` (or ``None`` for a null pointer), never ``str``: the C API
  reads its text in the encoding each function documents, so the caller encodes it. (An
  undeclared ctypes call would pass a ``str`` as wide characters.)
- ``char`` takes one byte: ``b"A"``.
- A pointer to data the function only reads (``const void*``, the pixels, the packed DIB)
  takes ``bytes`` or any object with a contiguous buffer (``bytearray``, ``memoryview``,
  ``array.array``, a ctypes array); one the function writes into (``char*`` buffers of the
  reading and listing functions, the peek buffer) takes a writable one
  (``bytearray``, ``ctypes.create_string_buffer``).
- Out-parameters take ``ctypes.byref(...)`` of a ``c_int``, ``c_uint32``, ``c_uint64`` or of
  the structures below.
- Results come back as the C declares them; ``const char*`` results as ``bytes``.

``Vx_Get_Graphic_ColorBMP_Mem`` is exported under its C++ name; it is here under its plain
name. The functions take the library's lock themselves, but the library holds one job for
the whole process: code that calls these from several threads arranges the jobs itself
(``marlix.Job`` does).
"""

from __future__ import annotations

import ctypes
from ctypes import POINTER, c_char, c_char_p, c_int, c_int32, c_size_t, c_ubyte, c_uint, c_uint32
from ctypes import c_uint64
from ctypes import c_void_p
from typing import Any

from ._library import library


def _contiguous_bytes(value: Any, writable: bool) -> Any:
    """What a C data pointer receives for `value`: the object itself where ctypes passes its
    address, else a byte array over (or, for read-only data, copied from) its buffer."""
    if value is None or isinstance(value, (ctypes.Array, ctypes._Pointer)):
        return value
    if isinstance(value, int):  # an address, e.g. numpy's array.ctypes.data
        return c_void_p(value)
    if isinstance(value, str):
        raise TypeError("a C data pointer takes bytes or a buffer, not str: encode the text")
    if isinstance(value, bytes) and not writable:
        return value
    try:
        view = memoryview(value).cast("B")
    except TypeError as error:
        raise TypeError(f"a C data pointer takes a contiguous buffer, not {type(value).__name__}"
                        f" ({error})") from None
    if view.readonly:
        if writable:
            raise TypeError("this C function writes into its buffer: pass a writable one "
                            "(bytearray, ctypes.create_string_buffer)")
        return view.tobytes()
    return (c_char * view.nbytes).from_buffer(view)


class Buffer(c_void_p):
    """A pointer to data the C function reads: bytes or any contiguous buffer."""

    @classmethod
    def from_param(cls, value: Any) -> Any:
        return _contiguous_bytes(value, writable=False)


class WritableBuffer(c_void_p):
    """A pointer to memory the C function writes into: a writable contiguous buffer."""

    @classmethod
    def from_param(cls, value: Any) -> Any:
        return _contiguous_bytes(value, writable=True)


class Text(c_char_p):
    """A ``const char*`` argument: bytes or None (a ``str`` is refused: encode it)."""

    @classmethod
    def from_param(cls, value: Any) -> Any:
        if isinstance(value, str):
            raise TypeError("a C string takes bytes or None, not str: encode the text as the "
                            "function reads it")
        return c_char_p.from_param(value)


class Dc(c_void_p):
    """A rendering context (``marlix_dc*``) made by ``marlix_create_dc``."""


class Bitmap(c_void_p):
    """A bitmap handle (``marlix_bitmap*``) made by ``marlix_create_bitmap``."""


class PrinterStatus(ctypes.Structure):
    """``struct marlix_printer_status``: every field of the printer's reply to "~HS"."""

    _fields_ = [(name, c_int) for name in (
        "communication_settings", "paper_out", "paused", "label_length", "formats_in_buffer",
        "buffer_full", "diagnostic_mode", "partial_format", "corrupt_memory",
        "under_temperature", "over_temperature",
        "function_settings", "head_up", "ribbon_out", "thermal_transfer", "print_mode",
        "print_width_mode", "label_waiting", "labels_remaining", "format_while_printing",
        "graphics_stored",
        "password", "static_memory_installed")]

    def __repr__(self) -> str:
        fields = ", ".join(f"{name}={getattr(self, name)}" for name, _ in self._fields_)
        return f"PrinterStatus({fields})"


class PrinterInfo(ctypes.Structure):
    """``struct marlix_printer_info``: the printer's reply to "~HI"."""

    _fields_ = [("model", c_char * 64), ("firmware", c_char * 64), ("dots_per_mm", c_int),
                ("memory_kb", c_int), ("options", c_char * 128)]


class LogFont(ctypes.Structure):
    """``marlix_logfont`` (``LOGFONTA``): the font description of ``Vx_Make_SoftFont``."""

    _fields_ = [("lfHeight", c_int32), ("lfWidth", c_int32), ("lfEscapement", c_int32),
                ("lfOrientation", c_int32), ("lfWeight", c_int32), ("lfItalic", c_ubyte),
                ("lfUnderline", c_ubyte), ("lfStrikeOut", c_ubyte), ("lfCharSet", c_ubyte),
                ("lfOutPrecision", c_ubyte), ("lfClipPrecision", c_ubyte),
                ("lfQuality", c_ubyte), ("lfPitchAndFamily", c_ubyte),
                ("lfFaceName", c_char * 32)]


MessageHandler = ctypes.CFUNCTYPE(None, c_char_p, c_char_p, c_int, c_void_p)
"""``marlix_message_handler``: title, text (in the locale's character set), style, user data."""

_int, _uint, _char, _text = c_int, c_uint, c_char, Text

# Result type and argument types of every exported function, in the header's order.
PROTOTYPES: dict[str, tuple[Any, tuple[Any, ...]]] = {
    # Message presentation, diagnostics and version
    "marlix_set_message_handler": (None, (MessageHandler, c_void_p)),
    "Vx_Set_DebugDialog": (_int, (_int,)),
    "Vx_Get_DLL_Version": (c_char_p, (_int,)),
    "Vx_Get_DLL_VersionA": (_int, (_int,)),
    "marlix_result_text": (c_char_p, (_int,)),
    # Job and port
    "Vx_CreatePrn": (_int, (_int, _text)),
    "Vx_CreatePort": (_int, (_int, _int, _text)),
    "Vx_CreateUSBPort": (_int, (_int,)),
    "Vx_CreateNetPort": (_int, (_int,)),
    "Vx_ClosePrn": (None, ()),
    # Raw data and discovery
    "Vx_WriteData": (_int, (_int, Buffer, _uint)),
    "Vx_ReadData": (_uint, (WritableBuffer, _uint, _uint)),
    "Vx_GetUSBBufferLen": (_int, ()),
    "Vx_EnumUSB": (_int, (WritableBuffer,)),
    "Vx_GetUSBDeviceInfo": (_int, (_int, WritableBuffer, POINTER(c_int), WritableBuffer,
                                   POINTER(c_int))),
    "Vx_GetNetPrinterBufferLen": (_int, ()),
    "Vx_EnumNetPrinter": (_int, (WritableBuffer,)),
    "Vx_Set_Prncomport_PC": (_int, (_int,) * 7),
    "Vx_Set_ProcessDlg": (_int, (_int,)),
    "Vx_Set_ErrorDlg": (_int, (_int,)),
    # Time-outs and unfinished jobs
    "marlix_set_timeouts": (_int, (_uint, _uint, _uint)),
    "marlix_unfinished_job": (_int, (POINTER(c_uint64), POINTER(c_uint64))),
    # Printer status
    "marlix_query_status": (_int, (POINTER(PrinterStatus), _uint)),
    "marlix_query_info": (_int, (POINTER(PrinterInfo), _uint)),
    # Label output and stored formats
    "Vx_Print_Out": (_int, (_int, _int)),
    "Vx_Print_OutQuality": (_int, (_int, _int, _int, _int)),
    "Vx_Set_Format_New": (None, (_text,)),
    "Vx_Print_Form": (_int, (_int, _int, _int, _text)),
    "marlix_peek_print_out": (_int, (_int, _int, WritableBuffer, c_uint32, POINTER(c_uint32))),
    "marlix_set_field_encoding": (_int, (_int,)),
    # Printer settings
    "Vx_Set_Darkness": (_int, (_int,)),
    "Vx_Set_Speed": (_int, (_int,)),
    "Vx_Set_Backfeed": (_int, (_int,)),
    "Vx_Set_Origin": (_int, (_int,)),
    "Vx_Set_Label": (_int, (_int,)),
    "Vx_Set_PrintWidth": (_int, (_int,)),
    "Vx_Set_Gap": (_int, (_int, _int)),
    "Vx_Set_Mode": (_int, (_char,)),
    "Vx_Set_TPH": (_int, (_char,)),
    "Vx_Set_Paper": (_int, (_char,)),
    "Vx_Set_Unit": (_int, (_char,)),
    "Vx_Set_Mirror": (_int, (_char,)),
    "Vx_Set_Prncomport": (_int, (_int, _int, _int, _int)),
    "Vx_Set_Reset": (None, ()),
    "Vx_Set_FlashMemory": (_int, (_int,)),
    # Stored objects
    "Vx_Load_Graphic": (_int, (_int, _int, _int, _text, _int, _int)),
    "Vx_Del_Format": (_int, (_int, _text)),
    "Vx_Del_Graphic": (_int, (_int, _text)),
    "Vx_Clear_Memory": (None, ()),
    "Vx_Clear_MemoryEx": (None, (_int,)),
    # Resident-font text, lines and boxes; setting injection
    "Vx_Prn_Text": (_int, (_int, _int, _int, _char, _int, _int, _int, _text)),
    "Vx_Draw_Box": (_int, (_int,) * 5),
    "Vx_Draw_Line": (_int, (_int,) * 4),
    "Vx_Initial_Setting": (_int, (_int, _text)),
    # Barcodes
    "Vx_Prn_Barcode": (_int, (_int,) * 6 + (_char, _int, _text) + (_char,) * 5),
    "Vx_Bar2d_PDF417": (_int, (_int,) * 9 + (_text, _int)),
    "Vx_Bar2d_DataMatrix": (_int, (_int,) * 6 + (_text, _int)),
    "Vx_Bar2d_Maxi": (_int, (_int,) * 7 + (_text, _text, _text, _int)),
    "Vx_Bar2d_QRCode": (_int, (_int,) * 6 + (_text, _int)),
    "Vx_Bar2d_RSS": (_int, (_int, _int, _char, _int, _int, _int, _int, _text, _text)),
    # Pictures and rendering context
    "marlix_create_dc": (Dc, ()),
    "marlix_destroy_dc": (None, (Dc,)),
    "Vx_Set_PrinterDC": (_int, (Dc,)),
    "marlix_create_bitmap": (Bitmap, (_int, _int, Buffer, _int)),
    "marlix_destroy_bitmap": (None, (Bitmap,)),
    "Vx_Get_Graphic_ColorBMP": (_int, (_int, _int, _uint, _text)),
    "Vx_Get_Graphic_ColorBMPEx": (_int, (_int,) * 4 + (_uint, _uint, _text, _text)),
    "Vx_Get_Graphic_ColorBMP_HBitmap": (_int, (_int,) * 4 + (_uint, _uint, _text, Bitmap)),
    "marlix_picture_file": (_int, (_int,) * 4 + (_uint, _uint, _text, _text)),
    "marlix_picture_memory": (_int, (_int,) * 4 + (_uint, _uint, _text, Buffer, c_size_t)),
    "marlix_set_picture_conversion": (_int, (_int, _int)),
    # TrueType text
    "Vx_Prn_Text_TrueType": (_int, (_int, _int, _int, _text) + (_int,) * 5 +
                             (_text, _text, _uint)),
    "Vx_Prn_Text_TrueType_W": (_int, (_int,) * 4 + (_text,) + (_int,) * 5 +
                               (_text, _text, _uint)),
    "Vx_Prn_Text_TrueType_Uni": (_int, (_int, _int, _int, _text) + (_int,) * 5 +
                                 (_text, Buffer, _int, _uint)),
    "Vx_Prn_Text_TrueType_UniB": (_int, (_int, _int, _int, _text) + (_int,) * 5 +
                                  (_text, Buffer, _int, _uint)),
    # Chinese bitmap fonts
    "Vx_Open_ChineseFont": (_int, (_text,)),
    "Vx_Prn_Text_Chinese": (_int, (_int, _int, _int, _text, _text, _int)),
    # Soft fonts
    "Vx_Make_SoftFont": (_int, (_int,) * 7 + (POINTER(LogFont), _text)),
    "Vx_Prn_Text_SoftFont": (_int, (_int,) * 6 + (_text,)),
    "Vx_Prn_Text_A": (_int, (_int, _int, _int, _char, _int, _int, _int, _text)),
    # Exported under its C++ name (see SYMBOLS)
    "Vx_Get_Graphic_ColorBMP_Mem": (_int, (_int,) * 5 + (_text, Buffer)),
}

# The library's symbol of each function whose symbol is not its name.
SYMBOLS = {"Vx_Get_Graphic_ColorBMP_Mem": "_Z27Vx_Get_Graphic_ColorBMP_MemiiiiiPKcPh"}


def _declare() -> None:
    for name, (result, arguments) in PROTOTYPES.items():
        function = getattr(library, SYMBOLS.get(name, name))
        function.restype = result
        function.argtypes = arguments
        globals()[name] = function


_declare()

__all__ = sorted(PROTOTYPES) + ["Text", "Buffer", "WritableBuffer", "Dc", "Bitmap", "PrinterStatus",
                                "PrinterInfo", "LogFont", "MessageHandler", "PROTOTYPES"]


def __getattr__(name: str) -> Any:
    # For type checkers: the functions above are set at import, so this is reached only for
    # names the module does not have.
    raise AttributeError(f"module 'marlix.raw' has no attribute {name!r}")
