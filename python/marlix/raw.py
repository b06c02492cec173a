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


class JobHandle(c_void_p):
    """A job (``marlix_job*``) made by ``marlix_job_new``; None stands for the module's own."""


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


class ErrorRecord(ctypes.Structure):
    """``struct marlix_error``: the cause of the thread's last failed call, as
    ``marlix_last_error`` fills it (its strings valid until the thread's next failure)."""

    _fields_ = [("result", c_int), ("function", c_char_p), ("argument", c_char_p),
                ("range", c_char_p), ("system_error", c_int), ("system_text", c_char_p),
                ("object", c_char_p), ("text", c_char_p)]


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
    "marlix_set_trace_detail": (_int, (_uint,)),
    "marlix_result_text": (c_char_p, (_int,)),
    "marlix_last_error": (_int, (POINTER(ErrorRecord),)),
    # Jobs
    "marlix_job_new": (JobHandle, ()),
    "marlix_job_free": (None, (JobHandle,)),
    "marlix_use_job": (JobHandle, (JobHandle,)),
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
    "marlix_network_printer_address": (_int, (_int, WritableBuffer, c_size_t,
                                              POINTER(c_size_t))),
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

# The names of every function's arguments, as the header names them, space-separated.
ARGUMENTS: dict[str, str] = {
    "marlix_set_message_handler": "handler user_data",
    "Vx_Set_DebugDialog": "nEnable",
    "Vx_Get_DLL_Version": "nShowMessage",
    "Vx_Get_DLL_VersionA": "nShowMessage",
    "marlix_set_trace_detail": "detail",
    "marlix_result_text": "result",
    "marlix_last_error": "error",
    "marlix_job_new": "",
    "marlix_job_free": "job",
    "marlix_use_job": "job",
    "Vx_CreatePrn": "selection filename",
    "Vx_CreatePort": "nPortType nPort filename",
    "Vx_CreateUSBPort": "nPort",
    "Vx_CreateNetPort": "nPort",
    "Vx_ClosePrn": "",
    "Vx_WriteData": "IsImmediate pbuf length",
    "Vx_ReadData": "pbuf length dwTimeoutms",
    "Vx_GetUSBBufferLen": "",
    "Vx_EnumUSB": "pbuf",
    "Vx_GetUSBDeviceInfo": "nPort pDeviceName pDeviceNameLen pDevicePath pDevicePathLen",
    "Vx_GetNetPrinterBufferLen": "",
    "Vx_EnumNetPrinter": "pbuf",
    "marlix_network_printer_address": "nPort address capacity length",
    "Vx_Set_Prncomport_PC": "nBaudRate nByteSize nParity nStopBits nDsr nCts nXonXoff",
    "Vx_Set_ProcessDlg": "nShow",
    "Vx_Set_ErrorDlg": "nShow",
    "marlix_set_timeouts": "connect_ms write_ms read_ms",
    "marlix_unfinished_job": "taken total",
    "marlix_query_status": "status timeout_ms",
    "marlix_query_info": "info timeout_ms",
    "Vx_Print_Out": "sets copies",
    "Vx_Print_OutQuality": "nTotal sets copies nPause",
    "Vx_Set_Format_New": "FormatName",
    "Vx_Print_Form": "labset copies mem_mode form_out",
    "marlix_peek_print_out": "sets copies buffer capacity length",
    "marlix_set_field_encoding": "encoding",
    "Vx_Set_Darkness": "darkness",
    "Vx_Set_Speed": "print",
    "Vx_Set_Backfeed": "distance",
    "Vx_Set_Origin": "y",
    "Vx_Set_Label": "Length",
    "Vx_Set_PrintWidth": "nDotWidth",
    "Vx_Set_Gap": "nPatern nGaplen",
    "Vx_Set_Mode": "mode",
    "Vx_Set_TPH": "mode",
    "Vx_Set_Paper": "mode",
    "Vx_Set_Unit": "Unit",
    "Vx_Set_Mirror": "dir",
    "Vx_Set_Prncomport": "baud parity data stop",
    "Vx_Set_Reset": "",
    "Vx_Set_FlashMemory": "Status",
    "Vx_Load_Graphic": "x y memory graphic_name horizontal vertical",
    "Vx_Del_Format": "memory formatname",
    "Vx_Del_Graphic": "memory graphicname",
    "Vx_Clear_Memory": "",
    "Vx_Clear_MemoryEx": "nMode",
    "Vx_Prn_Text": "x y ori font height width increase data",
    "Vx_Draw_Box": "x y width height thickness",
    "Vx_Draw_Line": "x y width height",
    "Vx_Initial_Setting": "Type Source",
    "Vx_Prn_Barcode": ("x y ori narrow width height type increase data human1 human2 human3 "
                       "human4 human5"),
    "Vx_Bar2d_PDF417": "x y o h s c r t narrow data increase",
    "Vx_Bar2d_DataMatrix": "x y o h c r data increase",
    "Vx_Bar2d_Maxi": "x y nMode nSymbol nTotal nClass nCountry cZipCode1 cZipCode2 data increase",
    "Vx_Bar2d_QRCode": "x y nModel nMagni nErr_Cor nInput data increase",
    "Vx_Bar2d_RSS": "x y ori type scale height seg data1 data2",
    "marlix_create_dc": "",
    "marlix_destroy_dc": "context",
    "Vx_Set_PrinterDC": "pDC",
    "marlix_create_bitmap": "width height pixels stride_bytes",
    "marlix_destroy_bitmap": "bitmap",
    "Vx_Get_Graphic_ColorBMP": "x y mem_mode filename",
    "Vx_Get_Graphic_ColorBMPEx": "x y nWidth nHeight rotate mem_mode id_name filename",
    "Vx_Get_Graphic_ColorBMP_HBitmap": "x y nWidth nHeight rotate mem_mode id_name hbm",
    "marlix_picture_file": "x y width height rotate mem_mode id_name path",
    "marlix_picture_memory": "x y width height rotate mem_mode id_name data length",
    "marlix_set_picture_conversion": "mode level",
    "Vx_Prn_Text_TrueType": ("x y FSize FType Fspin FWeight FItalic FUnline FStrikeOut id_name "
                             "data mem_mode"),
    "Vx_Prn_Text_TrueType_W": ("x y FHeight FWidth FType Fspin FWeight FItalic FUnline FStrikeOut "
                               "id_name data mem_mode"),
    "Vx_Prn_Text_TrueType_Uni": ("x y FSize FType Fspin FWeight FItalic FUnline FStrikeOut "
                                 "id_name data encoding mem_mode"),
    "Vx_Prn_Text_TrueType_UniB": ("x y FSize FType Fspin FWeight FItalic FUnline FStrikeOut "
                                  "id_name data encoding mem_mode"),
    "Vx_Open_ChineseFont": "path",
    "Vx_Prn_Text_Chinese": "x y fonttype id_name data mem_mode",
    "Vx_Make_SoftFont": "x y ori font height width dpi logfont data",
    "Vx_Prn_Text_SoftFont": "x y ori font height width data",
    "Vx_Prn_Text_A": "x y ori font height width increase data",
    "Vx_Get_Graphic_ColorBMP_Mem": "x y nWidth nHeight mem_mode id_name dib_data",
}

# The library's symbol of each function whose symbol is not its name.
SYMBOLS = {"Vx_Get_Graphic_ColorBMP_Mem": "_Z27Vx_Get_Graphic_ColorBMP_MemiiiiiPKcPh"}


class Refusals:
    """How a refused argument becomes an exception; marlix.errors puts its own in place."""

    @staticmethod
    def out_of_range(function: str, argument: str, value: int, low: int, high: int,
                     c_type: str) -> Exception:
        return OverflowError(f"{function}: {argument} must be {low} to {high} (a C {c_type}), "
                             f"not {value}")

    @staticmethod
    def wrong_type(function: str, argument: str, problem: str) -> Exception:
        return TypeError(f"{function}: {argument}: {problem}")


refusals = Refusals()

# The integers each C integer type holds, and its name.
_LIMITS: dict[Any, tuple[int, int, str]] = {
    c_int: (-2**31, 2**31 - 1, "int"),
    c_uint: (0, 2**32 - 1, "unsigned int"),
    c_uint32: (0, 2**32 - 1, "uint32_t"),
    c_size_t: (0, 2**64 - 1, "size_t"),
}


def _checked(name: str, function: Any, arguments: tuple[Any, ...]) -> Any:
    """`function` behind a check of its arguments: an integer its C type cannot hold (ctypes
    would pass it cut to the type's bits) is refused with an `OverflowError`, an argument of
    a type ctypes cannot pass with a `TypeError`, each naming the argument, before the call.
    The ctypes function's own attributes stay reachable (``argtypes``, ``restype``,
    ``__name__``)."""
    names = ARGUMENTS[name].split()
    limited = [(position, names[position], _LIMITS[kind])
               for position, kind in enumerate(arguments) if kind in _LIMITS]

    def call(*values: Any) -> Any:
        for position, argument, (low, high, c_type) in limited:
            if position < len(values):
                value = values[position]
                if isinstance(value, int) and not low <= value <= high:
                    raise refusals.out_of_range(name, argument, value, low, high, c_type)
        try:
            return function(*values)
        except ctypes.ArgumentError as error:
            text = str(error)
            head, _, problem = text.partition(": ")
            number = head.removeprefix("argument ")
            argument = (names[int(number) - 1] if number.isdigit() and int(number) <= len(names)
                        else head)
            raise refusals.wrong_type(name, argument, problem or text) from None

    call.__name__ = function.__name__
    call.__qualname__ = name
    call.__doc__ = f"The C function {name}({', '.join(names)})."
    call.__wrapped__ = function  # type: ignore[attr-defined]
    call.argtypes = function.argtypes  # type: ignore[attr-defined]
    call.restype = function.restype  # type: ignore[attr-defined]
    return call


def _declare() -> None:
    for name, (result, arguments) in PROTOTYPES.items():
        function = getattr(library, SYMBOLS.get(name, name))
        function.restype = result
        function.argtypes = arguments
        globals()[name] = _checked(name, function, arguments)


_declare()

__all__ = sorted(PROTOTYPES) + ["Text", "Buffer", "WritableBuffer", "Dc", "Bitmap", "JobHandle",
                                "PrinterStatus",
                                "PrinterInfo", "ErrorRecord", "LogFont", "MessageHandler",
                                "PROTOTYPES", "ARGUMENTS"]


def __getattr__(name: str) -> Any:
    # For type checkers: the functions above are set at import, so this is reached only for
    # names the module does not have.
    raise AttributeError(f"module 'marlix.raw' has no attribute {name!r}")
