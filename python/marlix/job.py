"""Jobs: a port opened, labels composed and printed, the port closed."""

from __future__ import annotations

import ctypes
import math
import os
import threading
import warnings
import weakref
from contextlib import contextmanager
from dataclasses import dataclass
from typing import Any, Callable, Iterator, Optional, Union

from . import raw
from .constants import (BAUD_RATES, ChineseFont, FieldEncoding, MemoryMode, Orientation,
                        Parity, QRInput, QRLevel, QRModel, Rotation, Selection, Spin, Storage,
                        Symbology, UnicodeEncoding)
from .errors import check, failure, names_call, names_calls
from .messages import locale_encoding
from .status import PrinterStatus

Text = Union[str, bytes]
"""Field data: a ``str`` is encoded as the job's field encoding says, ``bytes`` go as given."""
Path = Union[str, "os.PathLike[str]"]


def _path(path: Path) -> bytes:
    return os.fsencode(path)


def _letter(value: str) -> bytes:
    """A ``char`` argument from a one-letter ``str``."""
    if len(value) != 1:
        raise ValueError(f"one letter expected, not {value!r}")
    return value.encode("ascii")


def _name(name: str) -> bytes:
    """A format, graphic or form name (the library checks what it may hold)."""
    return name.encode("ascii")


# The longest time-out the library takes, in milliseconds.
_LONGEST_TIMEOUT_MS = 2**31 - 1


def _milliseconds(seconds: Optional[float]) -> Optional[int]:
    """A time-out in seconds as whole milliseconds for the library (at least 1)."""
    if seconds is None:
        return None
    if not seconds >= 0:  # also NaN
        raise ValueError(f"timeout must be 0 seconds or more, not {seconds!r}")
    if seconds * 1000 > _LONGEST_TIMEOUT_MS:
        raise ValueError(f"timeout must be at most {_LONGEST_TIMEOUT_MS / 1000} seconds, "
                         f"not {seconds!r}")
    return max(1, math.ceil(seconds * 1000))


def _query_milliseconds(seconds: float) -> int:
    """The time-out of one read or query, in seconds, as the library's milliseconds."""
    milliseconds = _milliseconds(float(seconds))
    assert milliseconds is not None
    return milliseconds


class _JobDefaults:
    """The settings the package's functions make for every job (`marlix.set_message_switch`,
    `set_picture_conversion`, `set_reports`): each is made at once for the calling thread's
    current job and every open Job, and again for every Job when it opens, since each Job is
    a job of its own."""

    def __init__(self) -> None:
        self._lock = threading.Lock()
        self._settings: dict[str, Callable[[], Any]] = {}
        self._open: weakref.WeakSet[Job] = weakref.WeakSet()

    def set(self, name: str, make: Callable[[], Any]) -> Any:
        with self._lock:
            self._settings[name] = make
            jobs = list(self._open)
        for job in jobs:
            job._make(make)
        return make()

    def opened(self, job: Job) -> None:
        with self._lock:
            settings = list(self._settings.values())
            self._open.add(job)
        for make in settings:
            make()

    def closed(self, job: Job) -> None:
        with self._lock:
            self._open.discard(job)


job_defaults = _JobDefaults()


@dataclass(frozen=True)
class SerialSettings:
    """The host's serial line: baud rate, data bits (7 or 8), parity, stop bits (1 or 2),
    waiting for DSR, RTS/CTS flow control, XON/XOFF flow control."""

    baud: int = 9600
    data_bits: int = 8
    parity: Parity = Parity.NONE
    stop_bits: int = 1
    dsr: bool = False
    cts: bool = False
    xon_xoff: bool = False

    @names_call
    def apply(self) -> None:
        """Sets the line for the open serial port and every later serial opening."""
        if self.baud not in BAUD_RATES:
            raise ValueError(f"baud rate {self.baud} is not one of {BAUD_RATES}")
        check(raw.Vx_Set_Prncomport_PC(BAUD_RATES.index(self.baud), self.data_bits,
                                       self.parity, self.stop_bits, self.dsr, self.cts,
                                       self.xon_xoff))


@dataclass(frozen=True)
class PrinterInfo:
    """The printer's identification ("~HI")."""

    model: str
    firmware: str
    dots_per_mm: int
    memory_kb: int
    options: tuple[str, ...]


@dataclass(frozen=True)
class UsbPrinter:
    """A USB printer found by `usb_printers`; `number` opens it with ``Job.usb``."""

    number: int
    name: str
    path: str


def _lines(length: int, fill: Callable[[Any], int]) -> list[str]:
    if length <= 0:
        return []
    names = ctypes.create_string_buffer(length + 1)
    if fill(names) != 0:
        return []
    return names.value.decode(locale_encoding(), "replace").split("\n")


def _usb_path(number: int) -> str:
    """The device path of USB printer `number`."""
    size = 256
    while True:
        path = ctypes.create_string_buffer(size)
        length = ctypes.c_int(size)
        check(raw.Vx_GetUSBDeviceInfo(number, None, None, path, ctypes.byref(length)))
        if length.value < size:  # copied (the library leaves a short buffer untouched)
            return os.fsdecode(path.value)
        size *= 4


@names_call
def usb_printers() -> list[UsbPrinter]:
    """Finds the USB printers; their numbers are what ``Job.usb`` takes."""
    names = _lines(raw.Vx_GetUSBBufferLen(), raw.Vx_EnumUSB)
    return [UsbPrinter(n, name, _usb_path(n)) for n, name in enumerate(names, 1)]


def network_printers() -> list[str]:
    """Finds the network printers (see the README's "Printer lists") and gives their names;
    printer n (from 1) opens with ``Job.network("@n")``."""
    return _lines(raw.Vx_GetNetPrinterBufferLen(), raw.Vx_EnumNetPrinter)


# Job.set's keywords: the setting function and how the value becomes its argument.
_SETTINGS: dict[str, tuple[str, Callable[[Any], Any]]] = {
    "darkness": ("Vx_Set_Darkness", int),
    "speed": ("Vx_Set_Speed", int),
    "backfeed": ("Vx_Set_Backfeed", int),
    "origin": ("Vx_Set_Origin", int),
    "label_length": ("Vx_Set_Label", int),
    "print_width": ("Vx_Set_PrintWidth", int),
    "print_mode": ("Vx_Set_Mode", _letter),
    "media_type": ("Vx_Set_TPH", _letter),
    "media_tracking": ("Vx_Set_Paper", _letter),
    "unit": ("Vx_Set_Unit", _letter),
    "mirror": ("Vx_Set_Mirror", lambda on: _letter(on) if isinstance(on, str) else
               (b"Y" if on else b"N")),
}


@names_calls
class Job:
    """A job on one port: a job of the library of its own, from its opening until `close`.

    Open it with one of the class methods (`file`, `serial`, `usb`, `network`, `spooler`,
    `device`) or with a selection and a port name, and use it as a context manager::

        with marlix.Job.file("label.zpl") as job:
            job.text(50, 100, "HELLO", font="A", height=30, width=20)
            job.print()

    Every method raises `marlix.Error` for a result other than 0, as the class that also
    derives from the built-in exception that fits (see `marlix.Error`); its text names the
    method called and its arguments. Each Job is a job of its own (``marlix_job_new``):
    several may be open at once, in one thread or in several, each printing to its own
    printer side by side with the others. A Job is used by one thread at a time.

    `timeout` (seconds, a float) is the job's port time-out for connecting, writing and
    reading (``marlix_set_timeouts``): how long connecting may take, how long a write waits
    while the printer takes no byte, and how long ``status(0)`` waits. ``None`` keeps the
    time-outs of a new job (1, 5 and 5 s).

    `field_encoding` (the job's own): with ``UTF8`` (the default) a ``str`` of text or
    barcode data is sent as UTF-8 and each label tells the printer so ("^CI28"); with
    ``AS_GIVEN`` the printer reads its own character set, a ``str`` must be ASCII and other
    text is given as ``bytes``. `memory_mode`, when given, is set before the job opens.
    """

    def __init__(self, selection: Union[Selection, int], name: Path = "", *,
                 field_encoding: FieldEncoding = FieldEncoding.UTF8,
                 memory_mode: Optional[MemoryMode] = None,
                 serial: Optional[SerialSettings] = None,
                 timeout: Optional[float] = None) -> None:
        self._open(lambda: int(raw.Vx_CreatePrn(selection, _path(name))), field_encoding,
                   memory_mode, serial, timeout)

    def _open(self, open_port: Callable[[], int], field_encoding: FieldEncoding,
              memory_mode: Optional[MemoryMode], serial: Optional[SerialSettings],
              timeout: Optional[float]) -> None:
        self._closed = True
        self._graphics = 0  # the graphics named by the job itself so far
        port_timeout_ms = _milliseconds(timeout)
        handle = raw.marlix_job_new()
        if not handle.value:
            raise MemoryError("no memory for a new job")
        self._handle = handle
        try:
            with self._current():
                job_defaults.opened(self)
                if port_timeout_ms is not None:
                    check(raw.marlix_set_timeouts(port_timeout_ms, port_timeout_ms,
                                                  port_timeout_ms))
                if memory_mode is not None:
                    check(raw.Vx_Set_FlashMemory(memory_mode))
                check(raw.marlix_set_field_encoding(field_encoding))
                self._encoding = "utf-8" if field_encoding == FieldEncoding.UTF8 else "ascii"
                if serial is not None:
                    serial.apply()
                result = open_port()
                if result != 0:
                    error = failure(result)
                    raw.Vx_ClosePrn()
                    raise error
        except BaseException:
            job_defaults.closed(self)
            raw.marlix_job_free(handle)
            raise
        self._closed = False

    def _make(self, setting: Callable[[], Any]) -> None:
        """Makes one of the package's settings for this job."""
        if not self._closed:
            with self._current():
                setting()

    @contextmanager
    def _current(self) -> Iterator[None]:
        """The job is the calling thread's current one while the block runs."""
        previous = raw.marlix_use_job(self._handle)
        try:
            yield
        finally:
            raw.marlix_use_job(previous)

    @classmethod
    def _opened_by(cls, open_port: Callable[[], int], *,
                   field_encoding: FieldEncoding = FieldEncoding.UTF8,
                   memory_mode: Optional[MemoryMode] = None,
                   serial: Optional[SerialSettings] = None,
                   timeout: Optional[float] = None) -> Job:
        job = cls.__new__(cls)
        job._open(open_port, field_encoding, memory_mode, serial, timeout)
        return job

    @classmethod
    def file(cls, path: Path, **options: Any) -> Job:
        """A job written to the file `path` (created or truncated) or a device path."""
        return cls(Selection.FILE, path, **options)

    @classmethod
    def serial(cls, port: int = 1, settings: SerialSettings = SerialSettings(),
               device: Path = "", **options: Any) -> Job:
        """A job on serial port COM`port` (1 to 6; `device` names another line, e.g.
        "/dev/ttyUSB0"), with the line set to `settings` first."""
        return cls(Selection(port), device, serial=settings, **options)

    @classmethod
    def usb(cls, number: int, **options: Any) -> Job:
        """A job on USB printer `number` (from 1) as `usb_printers` lists them."""
        def open_port() -> int:
            raw.Vx_GetUSBBufferLen()  # the numbers count in the latest enumeration
            return int(raw.Vx_CreateUSBPort(number))
        return cls._opened_by(open_port, **options)

    @classmethod
    def network(cls, address: str, **options: Any) -> Job:
        """A job on a network printer over raw TCP: "host", "host:port" (9100 by default),
        "[v6]:port", or "@n" for printer n of `network_printers`."""
        return cls(Selection.NETWORK, address, **options)

    @classmethod
    def spooler(cls, queue: str = "", **options: Any) -> Job:
        """A job for the print spooler's `queue` (empty: the default destination)."""
        return cls(Selection.SPOOLER, queue, **options)

    @classmethod
    def device(cls, path: Path, **options: Any) -> Job:
        """A job on a character device opened for reading and writing (e.g. /dev/lp0)."""
        return cls(Selection.DEVICE, path, **options)

    # ---- life ----------------------------------------------------------------------------

    @property
    def closed(self) -> bool:
        """True once the job was closed."""
        return self._closed

    def close(self) -> None:
        """Closes the port (after its last bytes left) and frees the job; harmless twice."""
        if self._closed:
            return
        self._closed = True
        job_defaults.closed(self)
        try:
            with self._current():
                raw.Vx_ClosePrn()
        finally:
            raw.marlix_job_free(self._handle)

    def __enter__(self) -> Job:
        return self

    def __del__(self) -> None:
        # As a file object does: a job dropped while open is closed, with a warning.
        if not getattr(self, "_closed", True):
            warnings.warn("unclosed marlix.Job", ResourceWarning, source=self)
            self.close()

    def __exit__(self, *_exception: object) -> None:
        self.close()

    def _call(self, function: str, *arguments: Any) -> None:
        if self._closed:
            raise ValueError("the job is closed")
        with self._current():
            result = getattr(raw, function)(*arguments)
            if result is not None:  # the functions without a result
                check(result)

    def _graphic(self, name: Optional[str]) -> bytes:
        """The stored graphic's name: the caller's, or the job's own next one ("MX000001",
        "MX000002", ...) when the caller gives none."""
        if name is not None:
            return _name(name)
        self._graphics += 1
        return _name(f"MX{self._graphics:06d}")

    def _field(self, data: Text) -> bytes:
        return data.encode(self._encoding) if isinstance(data, str) else data

    # ---- output --------------------------------------------------------------------------

    def print(self, sets: int = 1, copies: int = 1) -> None:
        """Prints the label `sets` x `copies` times (`copies` of each serial number). With
        nothing added since the last output it reprints the stored label."""
        self._call("Vx_Print_Out", sets, copies)

    def print_quantity(self, total: int, sets: int = 0, copies: int = 0,
                       pause: bool = False) -> None:
        """Prints `total` labels, `sets` between pauses (with `pause`) and `copies` of each
        serial number."""
        self._call("Vx_Print_OutQuality", total, sets, copies, int(pause))

    def print_form(self, name: str, labels: int = 1, copies: int = 1,
                   storage: Storage = Storage.DRAM) -> None:
        """Prints the format `name` the printer has stored (on `storage`): `labels` x
        `copies` labels, `copies` between pauses and `labels` of each serial number; the
        job's own label is not touched."""
        self._call("Vx_Print_Form", labels, copies, storage, _name(name))

    def new_format(self, name: str) -> None:
        """Names the stored format and starts it anew (call it before the label's first
        command). A refused name changes nothing and is reported by a message only."""
        self._call("Vx_Set_Format_New", _name(name))

    def peek(self, sets: int = 1, copies: int = 1) -> bytes:
        """The bytes ``print(sets, copies)`` would send now, without sending them."""
        length = ctypes.c_uint32()
        self._call("marlix_peek_print_out", sets, copies, None, 0, ctypes.byref(length))
        data = bytearray(length.value)
        self._call("marlix_peek_print_out", sets, copies, data, len(data), ctypes.byref(length))
        return bytes(data)

    def preview(self, sets: int = 1, copies: int = 1, dpmm: int = 8, *,
                width_mm: float = 101.6, height_mm: float = 152.4) -> list[bytes]:
        """The labels ``print(sets, copies)`` would print now, each a PNG picture as
        `marlix.preview` draws it; nothing is sent and the job stays as it is."""
        from ._preview import preview
        return preview(self.peek(sets, copies), dpmm, width_mm=width_mm, height_mm=height_mm)

    # ---- raw data and status -------------------------------------------------------------

    def write(self, data: Any, immediate: bool = True) -> None:
        """Raw bytes (any buffer) for the printer: written now, or with ``immediate=False``
        queued ahead of the next label."""
        size = memoryview(data).nbytes
        self._call("Vx_WriteData", int(immediate), data, size)

    def read(self, size: int = 4096, timeout: float = 1.0) -> bytes:
        """Up to `size` bytes of the printer's replies, waiting up to `timeout` seconds."""
        if self._closed:
            raise ValueError("the job is closed")
        data = ctypes.create_string_buffer(size)
        with self._current():
            count = raw.Vx_ReadData(data, size, _query_milliseconds(timeout))
        return data.raw[:count]

    def status(self, timeout: float = 2.0) -> PrinterStatus:
        """The printer's host status ("~HS"): `ready`, the `reasons` it is not, and every
        field of its reply but the password; the whole query takes at most `timeout`
        seconds."""
        status = raw.PrinterStatus()
        self._call("marlix_query_status", ctypes.byref(status), _query_milliseconds(timeout))
        return PrinterStatus.from_reply(status)

    def info(self, timeout: float = 2.0) -> PrinterInfo:
        """The printer's identification ("~HI"), within `timeout` seconds."""
        info = raw.PrinterInfo()
        self._call("marlix_query_info", ctypes.byref(info), _query_milliseconds(timeout))
        options = info.options.decode("ascii", "replace")
        return PrinterInfo(info.model.decode("ascii", "replace"),
                           info.firmware.decode("ascii", "replace"), info.dots_per_mm,
                           info.memory_kb, tuple(options.split(",")) if options else ())

    # ---- settings ------------------------------------------------------------------------

    def set(self, **settings: Union[int, str, bool]) -> None:
        """Printer settings for the label, in the order given: ``darkness`` (-30 to 30),
        ``speed`` (1 to 8), ``backfeed``, ``origin``, ``label_length``, ``print_width`` (in
        dots), ``print_mode`` ("T", "P", "C"), ``media_type`` ("T", "D"),
        ``media_tracking`` ("Y", "N"), ``unit`` ("D", "I", "M"), ``mirror`` (a bool)."""
        for key, value in settings.items():
            if key not in _SETTINGS:
                raise TypeError(f"no setting {key!r}; the settings are {', '.join(_SETTINGS)}")
            function, argument = _SETTINGS[key]
            self._call(function, argument(value))

    def set_gap(self, pattern: int, length: int) -> None:
        """The printer's gap setting ("^XY")."""
        self._call("Vx_Set_Gap", pattern, length)

    def set_printer_serial(self, baud: int, parity: int, data_bits: int, stop_bits: int) -> None:
        """The printer's own serial port ("^SC"); parity 0 none, 1 even, 2 odd."""
        self._call("Vx_Set_Prncomport", baud, parity, data_bits, stop_bits)

    def set_serial(self, settings: SerialSettings) -> None:
        """The host's serial line, for the open line at once."""
        if self._closed:
            raise ValueError("the job is closed")
        with self._current():
            settings.apply()

    def reset_printer(self) -> None:
        """Resets the printer as at power-on, ahead of the next label."""
        self._call("Vx_Set_Reset")

    def setting(self, commands: Text) -> None:
        """Printer commands sent ahead of the next label, unchanged."""
        self._call("Vx_Initial_Setting", 0, self._field(commands))

    def setting_file(self, path: Path) -> None:
        """The bytes of the file `path` sent ahead of the next label, unchanged."""
        self._call("Vx_Initial_Setting", 1, _path(path))

    # ---- stored objects ------------------------------------------------------------------

    def load_graphic(self, x: int, y: int, name: str, storage: Storage = Storage.DRAM,
                     magnify: tuple[int, int] = (1, 1)) -> None:
        """Places the stored graphic `name`, magnified (horizontal, vertical) 1 to 10."""
        self._call("Vx_Load_Graphic", x, y, storage, _name(name), *magnify)

    def delete_format(self, name: str, storage: Storage = Storage.DRAM) -> None:
        """Deletes a stored format ("*": all) when the label prints."""
        self._call("Vx_Del_Format", storage, _name(name))

    def delete_graphic(self, name: str, storage: Storage = Storage.DRAM) -> None:
        """Deletes a stored graphic ahead of the next label."""
        self._call("Vx_Del_Graphic", storage, _name(name))

    def clear_memory(self, storage: Storage = Storage.DRAM) -> None:
        """Clears every stored object of `storage` ahead of the next label."""
        self._call("Vx_Clear_MemoryEx", storage)

    # ---- text, lines and boxes -----------------------------------------------------------

    def text(self, x: int, y: int, data: Text, *, font: str = "0", height: int, width: int,
             orientation: Orientation = Orientation.NORMAL, increase: int = 0,
             trace: bool = True) -> None:
        """Text in the printer's resident `font`, characters `height` x `width` dots. A
        non-zero `increase` makes it a serial number. ``trace=False`` leaves no record in
        the command trace."""
        self._call("Vx_Prn_Text" if trace else "Vx_Prn_Text_A", x, y, orientation,
                   _letter(font), height, width, increase, self._field(data))

    def box(self, x: int, y: int, width: int, height: int, thickness: int = 1) -> None:
        """A box `width` x `height` dots outside, its border `thickness` dots."""
        self._call("Vx_Draw_Box", x, y, width, height, thickness)

    def line(self, x: int, y: int, width: int, height: int) -> None:
        """A solid bar `width` x `height` dots."""
        self._call("Vx_Draw_Line", x, y, width, height)

    # ---- barcodes ------------------------------------------------------------------------

    def barcode(self, x: int, y: int, symbology: Union[Symbology, str], data: Text, *,
                height: int, narrow: int = 2, wide: int = 6,
                orientation: Orientation = Orientation.NORMAL, options: str = "",
                increase: int = 0) -> None:
        """A linear barcode. `options` are the symbology's option letters in order (see the
        header: interpretation line, check digits, ...), "N" where left out; MSI's first
        is its check digit selection (A to D)."""
        if len(options) > 5:
            raise ValueError("at most five option letters")
        letters = [_letter(letter) for letter in options.ljust(5, "N")]
        letter = _letter(getattr(symbology, "value", symbology))
        self._call("Vx_Prn_Barcode", x, y, orientation, narrow, wide, height, letter, increase,
                   self._field(data), *letters)

    def pdf417(self, x: int, y: int, data: Text, *, row_height: int, security: int = 0,
               columns: int = 1, rows: int = 3, truncated: bool = False, module_width: int = 2,
               orientation: Orientation = Orientation.NORMAL, increase: int = 0) -> None:
        """A PDF417 symbol."""
        self._call("Vx_Bar2d_PDF417", x, y, orientation, row_height, security, columns, rows,
                   int(truncated), module_width, self._field(data), increase)

    def data_matrix(self, x: int, y: int, data: Text, *, height: int, columns: int = 0,
                    rows: int = 0, orientation: Orientation = Orientation.NORMAL,
                    increase: int = 0) -> None:
        """A Data Matrix (ECC 200) symbol; 0 columns or rows: the printer's choice."""
        self._call("Vx_Bar2d_DataMatrix", x, y, orientation, height, columns, rows,
                   self._field(data), increase)

    def maxicode(self, x: int, y: int, data: Text, *, mode: int, service_class: int,
                 country: int, postal_code: str, postal_code_extension: str = "",
                 symbol: int = 1, total: int = 1, increase: int = 0) -> None:
        """A MaxiCode symbol, mode 2 (numeric postal code) or 3 (alphanumeric)."""
        self._call("Vx_Bar2d_Maxi", x, y, mode, symbol, total, service_class, country,
                   self._field(postal_code), self._field(postal_code_extension),
                   self._field(data), increase)

    def qr_code(self, x: int, y: int, data: Text, *, magnification: int = 4,
                level: QRLevel = QRLevel.M, model: QRModel = QRModel.MODEL_2,
                input_mode: QRInput = QRInput.AUTOMATIC, increase: int = 0) -> None:
        """A QR Code symbol, `magnification` dots a module."""
        self._call("Vx_Bar2d_QRCode", x, y, model, magnification, level, input_mode,
                   self._field(data), increase)

    def databar(self, x: int, y: int, data: Text, *, type: int, composite: Optional[Text] = None,
                scale: int = 2, height: int = 0, segments: int = 0,
                orientation: str = "N") -> None:
        """A GS1 DataBar (RSS) symbol of `type` 1 to 6 in the printer's numbering, with an
        optional composite component; `orientation` "N", "R", "I" or "B"."""
        self._call("Vx_Bar2d_RSS", x, y, _letter(orientation), type, scale, height, segments,
                   self._field(data), None if composite is None else self._field(composite))

    # ---- pictures ------------------------------------------------------------------------

    def picture(self, x: int, y: int, source: Any, *, name: Optional[str] = None, width: int = 0,
                height: int = 0, rotate: Rotation = Rotation.NONE,
                storage: Storage = Storage.DRAM) -> None:
        """A picture stored as graphic `name` and placed at x, y, at `width` x `height` dots
        (0: its own) turned `rotate` quarter turns. `source` is a path (str or path-like)
        of a PNG, JPEG or BMP file; the same as bytes or any 1-dimensional buffer; or a
        2-dimensional buffer of 4-byte dots 0x00RRGGBB, rows first (a ``memoryview`` cast
        to shape (rows, columns), a numpy ``uint32`` array, ...)."""
        placement = (x, y, width, height, rotate, storage, self._graphic(name))
        if isinstance(source, (str, os.PathLike)):
            self._call("marlix_picture_file", *placement, _path(source))
            return
        view = memoryview(source)
        if view.ndim != 2:
            self._call("marlix_picture_memory", *placement, source, view.nbytes)
            return
        (rows, columns), (row_stride, column_stride) = view.shape or (), view.strides or ()
        if view.itemsize != 4 or column_stride != 4:
            raise ValueError("a raster of dots has 4 bytes a dot, columns next to each other")
        bitmap = raw.marlix_create_bitmap(columns, rows, source, row_stride)
        if not bitmap:
            raise ValueError("the raster is refused: its row stride must be a multiple of 4 "
                             "and it may hold at most 2**26 dots")
        try:
            self._call("Vx_Get_Graphic_ColorBMP_HBitmap", *placement, bitmap)
        finally:
            raw.marlix_destroy_bitmap(bitmap)

    def dib(self, x: int, y: int, data: Any, *, name: Optional[str] = None, width: int = 0,
            height: int = 0,
            storage: Storage = Storage.DRAM) -> None:
        """A packed DIB in memory (information header, palette, pixel rows) as a picture."""
        self._call("Vx_Get_Graphic_ColorBMP_Mem", x, y, width, height, storage,
                   self._graphic(name), data)

    # ---- rendered text -------------------------------------------------------------------

    def truetype(self, x: int, y: int, text: str, *, name: Optional[str] = None,
                 face: str = "Arial",
                 size: int = 0, width: int = 0, spin: Spin = Spin.LEFT_TO_RIGHT,
                 weight: int = 400, italic: bool = False, underline: bool = False,
                 strikeout: bool = False, storage: Storage = Storage.DRAM) -> None:
        """Text in any script in a TrueType face (found through fontconfig), rendered on the
        host and stored as graphic `name`. `size` > 0 is the cell height in dots, < 0 the em
        height. A `width` (the average character width) makes `size` the character height;
        that path reads its text in the locale's character set."""
        style = (spin, weight, int(italic), int(underline), int(strikeout), self._graphic(name))
        if width:
            self._call("Vx_Prn_Text_TrueType_W", x, y, size, width, face.encode(), *style,
                       text.encode(locale_encoding()), storage)
        else:
            self._call("Vx_Prn_Text_TrueType_Uni", x, y, size, face.encode(), *style,
                       text.encode() + b"\0", UnicodeEncoding.UTF8, storage)

    def chinese_text(self, x: int, y: int, text: Text, *, fonts: Path, name: Optional[str] = None,
                     font: ChineseFont = ChineseFont.DOTS_24,
                     storage: Storage = Storage.DRAM) -> None:
        """Traditional Chinese text (a ``str`` is encoded as Big5) in the ETen bitmap glyph
        files of the folder `fonts`, stored as graphic `name` and placed after the label."""
        self._call("Vx_Open_ChineseFont", _path(fonts))
        data = text.encode("big5") if isinstance(text, str) else text
        self._call("Vx_Prn_Text_Chinese", x, y, font, self._graphic(name), data, storage)

    def soft_font(self, x: int, y: int, text: Text, *, letter: str, face: str,
                  face_height: int, height: int, width: int, weight: int = 400,
                  italic: bool = False, dpi: int = 203,
                  orientation: Orientation = Orientation.NORMAL) -> None:
        """Makes printer font `letter` (A to Z) from a TrueType face (`face_height` its
        character height, scaled by dpi / 100) with the characters 32 to 127 and every
        other one `text` uses, and prints `text` with it, characters `height` x `width`."""
        logfont = raw.LogFont(lfHeight=face_height, lfWeight=weight, lfItalic=int(italic),
                              lfFaceName=face.encode())
        self._call("Vx_Make_SoftFont", x, y, orientation, ord(_letter(letter)), height, width,
                   dpi, ctypes.byref(logfont), _soft_font_bytes(text))

    def soft_font_text(self, x: int, y: int, text: Text, *, letter: str, height: int,
                       width: int, orientation: Orientation = Orientation.NORMAL) -> None:
        """Text in the soft font `letter` made earlier, one glyph a byte."""
        self._call("Vx_Prn_Text_SoftFont", x, y, orientation, ord(_letter(letter)), height,
                   width, _soft_font_bytes(text))


def _soft_font_bytes(text: Text) -> bytes:
    """Soft-font text, one byte a character: the locale's character set, Windows-1252 where a
    byte alone is no character of it (a UTF-8 locale)."""
    if isinstance(text, bytes):
        return text
    encoding = locale_encoding()
    return text.encode("cp1252" if encoding.upper().replace("-", "") == "UTF8" else encoding)
