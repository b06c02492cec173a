"""Every Job method sends the bytes the C API sends for the same calls: each case runs once
through the Pythonic layer and once through the C functions, both to the file port."""

from __future__ import annotations

import array
import ctypes
from dataclasses import dataclass
from typing import Any, Callable

import pytest

import marlix
from marlix import FieldEncoding, MemoryMode, Orientation, QRLevel, Rotation, Spin, Storage
from marlix import Symbology, raw

GREEK = "Müller Ελληνικά Привет"
SCRIPTS = "Grüße Ελληνικά 中文 العربية"


@dataclass
class Case:
    name: str
    python: Callable[[marlix.Job, Any], None]
    c: Callable[[Any], None]
    field_encoding: FieldEncoding = FieldEncoding.UTF8
    memory_mode: MemoryMode = MemoryMode.DRAM


def pixels(width: int = 6, height: int = 4) -> array.array:
    """Dots 0x00RRGGBB, rows first: black where column + row is even."""
    return array.array("I", [0 if (column + row) % 2 == 0 else 0xFFFFFF
                             for row in range(height) for column in range(width)])


def c_pixels(a):
    dots = pixels()
    bitmap = raw.marlix_create_bitmap(6, 4, dots, 24)
    assert bitmap
    assert raw.Vx_Get_Graphic_ColorBMP_HBitmap(10, 20, 0, 0, 2, 1, b"DOTS", bitmap) == 0
    raw.marlix_destroy_bitmap(bitmap)


def ok(*results: int) -> None:
    assert all(result in (0, None) for result in results), results


def each_symbology() -> list[Case]:
    cases = []
    for symbology in Symbology:
        options = "B" if symbology is Symbology.MSI else "YN"
        letters = [letter.encode() for letter in options.ljust(5, "N")]
        cases.append(Case(
            f"barcode {symbology.name}",
            lambda j, a, s=symbology, o=options: j.barcode(20, 30, s, "012345", height=80,
                                                           narrow=3, wide=7, options=o,
                                                           orientation=Orientation.INVERTED),
            lambda a, s=symbology, letters=letters: ok(raw.Vx_Prn_Barcode(
                20, 30, 3, 3, 7, 80, s.value.encode(), 0, b"012345", *letters))))
    return cases


def soft_font_c(a):
    logfont = raw.LogFont(lfHeight=20, lfWeight=700, lfFaceName=b"DejaVu Sans")
    ok(raw.Vx_Make_SoftFont(10, 10, 1, ord("B"), 30, 24, 203, ctypes.byref(logfont),
                            "Grüße".encode("cp1252")),
       raw.Vx_Prn_Text_SoftFont(10, 60, 2, ord("B"), 30, 24, b"Gru"))


CASES = [
    Case("text", lambda j, a: j.text(50, 100, "HELLO", font="A", height=30, width=20),
         lambda a: ok(raw.Vx_Prn_Text(50, 100, 1, b"A", 30, 20, 0, b"HELLO"))),
    Case("text untraced, turned, serial",
         lambda j, a: j.text(5, 6, b"A001", font="D", height=36, width=20, increase=1,
                             orientation=Orientation.ROTATED, trace=False),
         lambda a: ok(raw.Vx_Prn_Text_A(5, 6, 2, b"D", 36, 20, 1, b"A001"))),
    Case("non-ASCII text in a resident font",
         lambda j, a: j.text(20, 20, GREEK, height=40, width=30),
         lambda a: ok(raw.Vx_Prn_Text(20, 20, 1, b"0", 40, 30, 0, GREEK.encode()))),
    Case("text as given", lambda j, a: j.text(20, 20, b"Caf\x82", height=40, width=30),
         lambda a: ok(raw.Vx_Prn_Text(20, 20, 1, b"0", 40, 30, 0, b"Caf\x82")),
         field_encoding=FieldEncoding.AS_GIVEN),
    Case("box and line", lambda j, a: (j.box(10, 20, 300, 200, thickness=3),
                                       j.line(5, 6, 400, 4)),
         lambda a: ok(raw.Vx_Draw_Box(10, 20, 300, 200, 3), raw.Vx_Draw_Line(5, 6, 400, 4))),
    Case("settings",
         lambda j, a: j.set(darkness=-5, speed=4, backfeed=10, origin=20, label_length=800,
                            print_width=600, print_mode="P", media_type="D",
                            media_tracking="N", unit="D", mirror=True),
         lambda a: ok(raw.Vx_Set_Darkness(-5), raw.Vx_Set_Speed(4), raw.Vx_Set_Backfeed(10),
                      raw.Vx_Set_Origin(20), raw.Vx_Set_Label(800), raw.Vx_Set_PrintWidth(600),
                      raw.Vx_Set_Mode(b"P"), raw.Vx_Set_TPH(b"D"), raw.Vx_Set_Paper(b"N"),
                      raw.Vx_Set_Unit(b"D"), raw.Vx_Set_Mirror(b"Y"))),
    Case("gap, printer serial port, reset",
         lambda j, a: (j.set_gap(1, 12), j.set_printer_serial(19200, 1, 7, 2),
                       j.reset_printer()),
         lambda a: ok(raw.Vx_Set_Gap(1, 12), raw.Vx_Set_Prncomport(19200, 1, 7, 2),
                      raw.Vx_Set_Reset())),
    Case("settings sent as given",
         lambda j, a: (j.setting("^XA^PW400^XZ"), j.setting_file(a.settings)),
         lambda a: ok(raw.Vx_Initial_Setting(0, b"^XA^PW400^XZ"),
                      raw.Vx_Initial_Setting(1, bytes(a.settings)))),
    Case("stored objects",
         lambda j, a: (j.clear_memory(Storage.FLASH), j.clear_memory(),
                       j.delete_graphic("LOGO"), j.delete_format("OLD", Storage.FLASH),
                       j.load_graphic(5, 6, "LOGO", Storage.FLASH, magnify=(2, 3))),
         lambda a: ok(raw.Vx_Clear_MemoryEx(1), raw.Vx_Clear_MemoryEx(0),
                      raw.Vx_Del_Graphic(0, b"LOGO"), raw.Vx_Del_Format(1, b"OLD"),
                      raw.Vx_Load_Graphic(5, 6, 1, b"LOGO", 2, 3))),
    *each_symbology(),
    Case("PDF417",
         lambda j, a: j.pdf417(10, 10, "PDF DATA", row_height=5, security=2, columns=4,
                               rows=10, truncated=True, module_width=3, increase=2),
         lambda a: ok(raw.Vx_Bar2d_PDF417(10, 10, 1, 5, 2, 4, 10, 1, 3, b"PDF DATA", 2))),
    Case("Data Matrix",
         lambda j, a: j.data_matrix(10, 10, "DM 1", height=6, columns=16, rows=16,
                                    orientation=Orientation.BOTTOM_UP),
         lambda a: ok(raw.Vx_Bar2d_DataMatrix(10, 10, 4, 6, 16, 16, b"DM 1", 0))),
    Case("MaxiCode",
         lambda j, a: j.maxicode(10, 10, "SECONDARY", mode=2, service_class=1, country=840,
                                 postal_code="12345", postal_code_extension="6789"),
         lambda a: ok(raw.Vx_Bar2d_Maxi(10, 10, 2, 1, 1, 1, 840, b"12345", b"6789",
                                        b"SECONDARY", 0))),
    Case("QR Code",
         lambda j, a: j.qr_code(10, 10, "Ελληνικά", magnification=5, level=QRLevel.H),
         lambda a: ok(raw.Vx_Bar2d_QRCode(10, 10, 2, 5, 1, 1, "Ελληνικά".encode(), 0))),
    Case("DataBar with a composite",
         lambda j, a: j.databar(10, 10, "0101234567890", type=1, composite="CC", scale=3,
                                height=40, orientation="R"),
         lambda a: ok(raw.Vx_Bar2d_RSS(10, 10, b"R", 1, 3, 40, 0, b"0101234567890", b"CC"))),
    Case("picture file",
         lambda j, a: j.picture(10, 20, a.png, name="LOGO", width=40, rotate=Rotation.QUARTER),
         lambda a: ok(raw.marlix_picture_file(10, 20, 40, 0, 1, 0, b"LOGO", bytes(a.png)))),
    Case("picture bytes",
         lambda j, a: j.picture(10, 20, a.png_bytes, name="LOGO", storage=Storage.FLASH),
         lambda a: ok(raw.marlix_picture_memory(10, 20, 0, 0, 0, 1, b"LOGO", a.png_bytes,
                                                len(a.png_bytes)))),
    Case("picture in a writable buffer",
         lambda j, a: j.picture(10, 20, memoryview(bytearray(a.png_bytes)), name="LOGO"),
         lambda a: ok(raw.marlix_picture_memory(10, 20, 0, 0, 0, 0, b"LOGO", a.png_bytes,
                                                len(a.png_bytes)))),
    Case("pixels",
         lambda j, a: j.picture(10, 20, memoryview(pixels()).cast("B").cast("I", (4, 6)),
                                name="DOTS", rotate=Rotation.HALF, storage=Storage.FLASH),
         c_pixels),
    Case("packed DIB",
         lambda j, a: j.dib(10, 20, a.dib, name="DIB", width=10, height=6),
         lambda a: ok(raw.Vx_Get_Graphic_ColorBMP_Mem(10, 20, 10, 6, 0, b"DIB", a.dib))),
    Case("TrueType text in several scripts (UTF-16 in C)",
         lambda j, a: j.truetype(10, 10, SCRIPTS, name="TT", size=32, face="DejaVu Sans"),
         lambda a: ok(raw.Vx_Prn_Text_TrueType_Uni(10, 10, 32, b"DejaVu Sans", 1, 400, 0, 0, 0,
                                                   b"TT", SCRIPTS.encode("utf-16-le") + b"\0\0",
                                                   1, 0))),
    Case("TrueType text with a width and a style",
         lambda j, a: j.truetype(10, 10, "Grüße", name="TTW", size=30, width=12, weight=700,
                                 italic=True, underline=True, strikeout=True,
                                 spin=Spin.BOTTOM_TO_TOP, storage=Storage.FLASH),
         lambda a: ok(raw.Vx_Prn_Text_TrueType_W(10, 10, 30, 12, b"Arial", 4, 700, 1, 1, 1,
                                                 b"TTW", "Grüße".encode(), 1))),
    Case("soft font", lambda j, a: (
        j.soft_font(10, 10, "Grüße", letter="B", face="DejaVu Sans", face_height=20,
                    height=30, width=24, weight=700),
        j.soft_font_text(10, 60, "Gru", letter="B", height=30, width=24,
                         orientation=Orientation.ROTATED)), soft_font_c),
    Case("Chinese text", lambda j, a: j.chinese_text(10, 10, "中文", name="CH", fonts=a.glyphs),
         lambda a: ok(raw.Vx_Open_ChineseFont(bytes(a.glyphs)),
                      raw.Vx_Prn_Text_Chinese(10, 10, 1, b"CH", "中文".encode("big5"), 0))),
    Case("formats and outputs", lambda j, a: (
        j.new_format("ADDR"), j.text(20, 20, "48 NORTH", height=40, width=30), j.print(2, 3),
        j.print(), j.print_quantity(100, 25, 1, pause=True), j.print_form("ADDR", 1, 3),
        j.new_format("NEXT")), lambda a: ok(
        raw.Vx_Set_Format_New(b"ADDR"), raw.Vx_Prn_Text(20, 20, 1, b"0", 40, 30, 0, b"48 NORTH"),
        raw.Vx_Print_Out(2, 3), raw.Vx_Print_Out(1, 1), raw.Vx_Print_OutQuality(100, 25, 1, 1),
        raw.Vx_Print_Form(1, 3, 0, b"ADDR"), raw.Vx_Set_Format_New(b"NEXT")),
        memory_mode=MemoryMode.FLASH),
    Case("raw data, now and queued",
         lambda j, a: (j.write(b"~JA"), j.write(bytearray(b"^XA^FDQ^XZ"), immediate=False)),
         lambda a: ok(raw.Vx_WriteData(1, b"~JA", 3), raw.Vx_WriteData(0, b"^XA^FDQ^XZ", 10))),
]


def run_python(case: Case, path, assets) -> bytes:
    with marlix.Job.file(path, field_encoding=case.field_encoding,
                         memory_mode=case.memory_mode) as job:
        case.python(job, assets)
        job.print()
    return path.read_bytes()


def run_c(case: Case, path, assets) -> bytes:
    ok(raw.Vx_Set_FlashMemory(case.memory_mode), raw.marlix_set_field_encoding(case.field_encoding),
       raw.Vx_CreatePrn(0, bytes(path)))
    case.c(assets)
    ok(raw.Vx_Print_Out(1, 1))
    raw.Vx_ClosePrn()
    return path.read_bytes()


@pytest.mark.parametrize("case", CASES, ids=[case.name for case in CASES])
def test_python_sends_what_c_sends(case, assets, tmp_path):
    python = run_python(case, tmp_path / "python.zpl", assets)
    c = run_c(case, tmp_path / "c.zpl", assets)
    assert python == c
    assert len(python) > len(b"^XA^DFR:TEMP^FS^XZ^XA^XFR:TEMP^PQ1,0,1,Y^XZ")


def test_peek_gives_what_print_sends(tmp_path):
    path = tmp_path / "job.zpl"
    with marlix.Job.file(path) as job:
        job.text(20, 20, GREEK, height=40, width=30)
        peeked = job.peek(3, 2)
        job.print(3, 2)
    assert peeked == path.read_bytes() and GREEK.encode() in peeked and b"^CI28" in peeked
