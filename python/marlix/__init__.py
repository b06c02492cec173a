"""Marlix from Python: label printing on ZPL II printers through libmarlix.so.4.

``marlix.Job`` composes and prints labels; ``marlix.raw`` is the C API itself, every
function with its C name and arguments; ``marlix.preview`` draws the labels of a ZPL II
stream as PNG pictures, as the printer would print them. Messages of the library go to the
``logging`` logger "marlix" unless `set_message_handler` gives another receiver.
"""

from __future__ import annotations

from importlib import metadata as _metadata

from . import raw
from ._library import library_path
from ._preview import preview
from .constants import (BAUD_RATES, ChineseFont, FieldEncoding, MemoryMode, MessageStyle,
                        Orientation, Parity, PictureConversion, PortType, QRInput, QRLevel,
                        QRModel, Rotation, Selection, Spin, Storage, Symbology,
                        TraceDetail, UnicodeEncoding)
from .errors import Error, check, names_call, result_text
from .job import (Job, PrinterInfo, SerialSettings, UsbPrinter, job_defaults, network_printers,
                  usb_printers)
from .messages import log_message, set_message_handler
from .status import PrinterStatus

try:
    __version__ = _metadata.version("marlix")
except _metadata.PackageNotFoundError:  # used from the source folder
    __version__ = "0+unknown"


def library_version() -> str:
    """The library's version text, e.g. "Version: 4.08 KT"."""
    text: bytes = raw.Vx_Get_DLL_Version(0)
    return text.decode()


# Each of these holds for every job from now on: the calling thread's current job, and every
# Job opened afterwards (each Job is a job of its own).

@names_call
def set_message_switch(on: bool) -> None:
    """Whether refused calls show a message (on when the library loads)."""
    check(job_defaults.set("message_switch", lambda: raw.Vx_Set_DebugDialog(int(on))))


def set_reports(*, progress: bool | None = None, port_errors: bool | None = None) -> None:
    """The library's reports on standard error: the progress of writes over 64 KiB and a
    line for each port failure (both off when the library loads)."""
    if progress is not None:
        show_progress = int(progress)
        job_defaults.set("progress", lambda: raw.Vx_Set_ProcessDlg(show_progress))
    if port_errors is not None:
        show_errors = int(port_errors)
        job_defaults.set("port_errors", lambda: raw.Vx_Set_ErrorDlg(show_errors))


@names_call
def set_trace_detail(detail: TraceDetail) -> None:
    """What every later trace record carries besides its own lines: ``TraceDetail.TIMES``
    (a "#time" line before it), ``TraceDetail.RESULTS`` (a "#result" line when the call
    returns), both joined with ``|``, or ``TraceDetail(0)`` for the records alone."""
    check(raw.marlix_set_trace_detail(int(detail)))


@names_call
def set_picture_conversion(mode: PictureConversion, level: int = 0) -> None:
    """How every picture becomes dots from now on; `level` 1 to 255 moves the grey from
    which a dot prints white (0: the mode's own rule)."""
    check(job_defaults.set("picture_conversion",
                           lambda: raw.marlix_set_picture_conversion(mode, level)))


__all__ = [
    "BAUD_RATES", "ChineseFont", "Error", "FieldEncoding", "Job", "MemoryMode", "MessageStyle",
    "Orientation", "Parity", "PictureConversion", "PortType", "PrinterInfo", "PrinterStatus",
    "QRInput", "QRLevel", "QRModel", "Rotation", "Selection", "SerialSettings", "Spin",
    "Storage", "Symbology", "TraceDetail", "UnicodeEncoding", "UsbPrinter", "check",
    "library_path", "library_version", "log_message", "network_printers", "preview", "raw",
    "result_text", "set_message_handler", "set_message_switch", "set_picture_conversion",
    "set_reports", "set_trace_detail", "usb_printers",
]
