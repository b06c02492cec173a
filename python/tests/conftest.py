"""Fixtures of the package's tests: the repository's header, files to print, the virtual
printer, and a library with no job open and the settings for every job at their defaults."""

from __future__ import annotations

import os
import struct
import subprocess
from pathlib import Path

import pytest

import marlix
from marlix import raw

REPOSITORY = Path(__file__).resolve().parents[2]
HEADER = REPOSITORY / "include" / "marlix" / "marlix.h"


@pytest.fixture(autouse=True)
def library_defaults():
    """Settings a test changes go back to the library's defaults: those of the module's own
    job, and those the package makes for every job."""
    yield
    raw.Vx_ClosePrn()
    raw.Vx_Set_FlashMemory(marlix.MemoryMode.DRAM)
    raw.marlix_set_field_encoding(marlix.FieldEncoding.AS_GIVEN)
    marlix.set_picture_conversion(marlix.PictureConversion.THRESHOLD, 0)
    marlix.set_message_switch(True)
    marlix.set_reports(progress=False, port_errors=False)
    marlix.set_message_handler(None)


def small_dib(width: int = 5, height: int = 3) -> bytes:
    """A packed 24-bit DIB: 40-byte header, bottom-up rows padded to 4 bytes, a diagonal."""
    row_bytes = (3 * width + 3) // 4 * 4
    rows = b""
    for row in range(height):
        dots = b"".join(b"\0\0\0" if column == row else b"\xff\xff\xff"
                        for column in range(width))
        rows += dots.ljust(row_bytes, b"\0")
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(rows), 2835, 2835,
                         0, 0)
    return header + rows


class Assets:
    """Files the calls print: a PNG made by ImageMagick, its bytes, a packed DIB, a setting
    file and ETen glyph files of a made-up pattern."""

    def __init__(self, folder: Path) -> None:
        self.png = folder / "logo.png"
        subprocess.run(["convert", "-size", "48x24", "gradient:black-white", "-rotate", "90",
                        str(self.png)], check=True)
        self.png_bytes = self.png.read_bytes()
        self.dib = small_dib()
        self.settings = folder / "settings.zpl"
        self.settings.write_bytes(b"^XA^MD10^XZ\r\n")
        self.glyphs = folder / "glyphs"
        self.glyphs.mkdir()
        pattern = bytes((index * 7 + 37) % 251 for index in range(600_000))
        for name in ("STDFONT1.15", "STDFONTS.15", "SPCFONT.15", "SPCFSUPP.15", "STDFONT.24",
                     "SPCFONT.24", "SPCFSUPP.24"):
            (self.glyphs / name).write_bytes(pattern)


@pytest.fixture(scope="session")
def assets(tmp_path_factory) -> Assets:
    return Assets(tmp_path_factory.mktemp("assets"))


@pytest.fixture(scope="session")
def virtual_printer_program() -> Path:
    program = Path(os.environ.get("MARLIX_VIRTUAL_PRINTER",
                                  REPOSITORY / "build" / "tools" / "virtual_printer"))
    if not program.is_file():
        pytest.fail(f"no virtual printer at {program}: build it (the virtual_printer target) "
                    "or set MARLIX_VIRTUAL_PRINTER")
    return program


class VirtualPrinter:
    """A running virtual printer on a free loopback port, storing its jobs in `jobs`."""

    def __init__(self, program: Path, jobs: Path, *options: str) -> None:
        self.jobs = jobs
        self.process = subprocess.Popen([str(program), "--jobs", str(jobs), *options,
                                         "127.0.0.1:0"], stdout=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        if not line.startswith("listening on "):
            self.process.kill()
            raise RuntimeError(f"the virtual printer did not start: {line!r}")
        self.address = line.split()[-1]

    def stop(self) -> list[Path]:
        """Stops it and gives the files of the jobs it stored."""
        self.process.terminate()
        output, _ = self.process.communicate(timeout=10)
        return [Path(line.split(": ", 1)[1].rsplit(" (", 1)[0])
                for line in output.splitlines() if line.startswith("job ")]


@pytest.fixture
def virtual_printer(virtual_printer_program, tmp_path):
    printers = []

    def start(*options: str) -> VirtualPrinter:
        printers.append(VirtualPrinter(virtual_printer_program, tmp_path, *options))
        return printers[-1]

    yield start
    for printer in printers:
        if printer.process.poll() is None:
            printer.process.kill()
            printer.process.wait()
