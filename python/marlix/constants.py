"""Named values of the C API's arguments: one enumeration per group of MARLIX_ macros."""

from __future__ import annotations

from enum import Enum, IntEnum, IntFlag


class Selection(IntEnum):
    """Port selections of ``Vx_CreatePrn`` (``MARLIX_SELECTION_...``)."""

    FILE = 0
    COM1 = 1
    COM2 = 2
    COM3 = 3
    COM4 = 4
    COM5 = 5
    COM6 = 6
    SPOOLER = 10
    USB = 11
    DEVICE = 12
    NETWORK = 13


class PortType(IntEnum):
    """Port types of ``Vx_CreatePort`` (``MARLIX_PORT_...``)."""

    FILE = 0
    SERIAL = 1
    SELECTION = 2
    SPOOLER = 3
    USB = 4
    NETWORK = 5
    DEVICE = 6


class MessageStyle(IntEnum):
    """The icon style of a message (``MARLIX_MESSAGE_...``): errors are exclamations."""

    EXCLAMATION = 48
    INFORMATION = 64


class Orientation(IntEnum):
    """Field orientations (``MARLIX_ORIENTATION_...``)."""

    NORMAL = 1
    ROTATED = 2
    INVERTED = 3
    BOTTOM_UP = 4


class Symbology(str, Enum):
    """Linear barcode symbologies of ``Vx_Prn_Barcode`` (``MARLIX_BARCODE_...``)."""

    CODE11 = "1"
    INTERLEAVED_2_OF_5 = "2"
    CODE39 = "3"
    EAN8 = "8"
    UPC_E = "9"
    CODE93 = "A"
    CODE128 = "C"
    EAN13 = "E"
    INDUSTRIAL_2_OF_5 = "I"
    STANDARD_2_OF_5 = "J"
    CODABAR = "K"
    LOGMARS = "L"
    MSI = "M"
    PLESSEY = "P"
    UPC_EAN_EXTENSION = "S"
    UPC_A = "U"
    POSTNET = "Z"


class MemoryMode(IntEnum):
    """Where each job defines its stored format (``MARLIX_MEMORY_...``)."""

    DRAM = 0
    FLASH = 1
    FLASH_CLEAR_DRAM = 2
    DRAM_CLEARED = 3


class Storage(IntEnum):
    """Where a stored object lives (``MARLIX_STORAGE_...``): R: or B:."""

    DRAM = 0
    FLASH = 1


class Rotation(IntEnum):
    """Quarter turns of a picture, clockwise (``MARLIX_ROTATE_...``)."""

    NONE = 0
    QUARTER = 1
    HALF = 2
    THREE_QUARTERS = 3


class PictureConversion(IntEnum):
    """How pictures become dots (``MARLIX_PICTURE_...``)."""

    THRESHOLD = 0
    DIFFUSION = 1
    ORDERED = 2


class Spin(IntEnum):
    """Directions of TrueType text (``MARLIX_SPIN_...``)."""

    LEFT_TO_RIGHT = 1
    TOP_TO_BOTTOM = 2
    UPSIDE_DOWN = 3
    BOTTOM_TO_TOP = 4


class UnicodeEncoding(IntEnum):
    """Encodings of the Unicode TrueType functions (``MARLIX_UNICODE_...``)."""

    BY_BOM = 0
    UTF16 = 1
    UTF16BE = 2
    UTF8 = 3


class FieldEncoding(IntEnum):
    """How the printer reads resident-font text and barcode data (``MARLIX_FIELD_ENCODING_...``)."""

    AS_GIVEN = 0
    UTF8 = 1


class QRModel(IntEnum):
    """QR Code models (``MARLIX_QR_MODEL_...``)."""

    MODEL_1 = 1
    MODEL_2 = 2


class QRLevel(IntEnum):
    """QR Code error correction, H the most reliable, L the densest (``MARLIX_QR_LEVEL_...``)."""

    H = 1
    Q = 2
    M = 3
    L = 4


class QRInput(IntEnum):
    """QR Code input modes (``MARLIX_QR_INPUT_...``)."""

    AUTOMATIC = 1
    MANUAL = 2


class ChineseFont(IntEnum):
    """The Chinese bitmap font sizes (``MARLIX_CHINESE_...``)."""

    DOTS_15 = 0
    DOTS_24 = 1


class Parity(IntEnum):
    """Parity of the host's serial line (``Vx_Set_Prncomport_PC``)."""

    NONE = 0
    ODD = 1
    EVEN = 2


BAUD_RATES = (110, 300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400,
              460800, 500000, 576000, 921600)
"""The host's serial baud rates; a rate's index is its code in ``Vx_Set_Prncomport_PC``."""


class TraceDetail(IntFlag):
    """What the trace records carry besides their own lines (``MARLIX_TRACE_...``)."""

    TIMES = 1
    RESULTS = 2
