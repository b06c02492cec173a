"""Pictures of labels without a printer: marlix.preview draws a stream's labels as PNG
pictures, Job.preview those of the job being composed; the pictures are read back with
ImageMagick and zbarimg."""

from __future__ import annotations

import logging
import subprocess
from pathlib import Path

import pytest

import marlix


def size_and_code(png: bytes, folder: Path) -> tuple[str, str]:
    """The picture's size as ImageMagick reads it, with the bit depth its header gives, and
    the barcodes zbarimg finds in it."""
    path = folder / "label.png"
    path.write_bytes(png)
    size = subprocess.run(["identify", "-format", "%wx%h", str(path)], check=True,
                          capture_output=True, text=True).stdout + f" {png[24]}"
    codes = subprocess.run(["zbarimg", "-q", "--raw", str(path)], capture_output=True,
                           text=True).stdout.strip()
    return size, codes


def test_a_stream_gives_one_png_picture_a_label(tmp_path):
    stream = ("^XA^PW400^LL200^FO20,20^BY2^BCN,100,Y,N,N^FDPY-PREVIEW-1^FS^PQ2^XZ"
              "^XA^FO20,20^BY2^BCN,100,Y,N,N^FDPY-PREVIEW-2^FS^XZ")
    pictures = marlix.preview(stream)
    assert len(pictures) == 3
    assert all(picture.startswith(b"\x89PNG\r\n\x1a\n") for picture in pictures)
    assert size_and_code(pictures[0], tmp_path) == ("400x200 1", "PY-PREVIEW-1")
    assert size_and_code(pictures[2], tmp_path) == ("400x200 1", "PY-PREVIEW-2")
    # 12 dots a millimetre and a label size of our own where the stream gives none.
    sized = marlix.preview(b"^XA^FO0,0^GB10,10,10^FS^XZ", dpmm=12, width_mm=50, height_mm=25)
    assert size_and_code(sized[0], tmp_path)[0] == "600x300 1"


def test_what_the_preview_cannot_draw_is_logged_and_bad_options_raise(caplog):
    with caplog.at_level(logging.WARNING, logger="marlix.preview"):
        assert len(marlix.preview("^XA^YY^FO0,0^GB5,5,5^FS^XZ")) == 1
    assert "unknown command ^YY" in caplog.text
    assert marlix.preview("^XA^XZ") == []
    with pytest.raises(ValueError, match="dpmm takes 8, 12 or 24"):
        marlix.preview("^XA^XZ", dpmm=7)
    with pytest.raises(ValueError, match="width_mm"):
        marlix.preview("^XA^XZ", width_mm=0)
    with pytest.raises(TypeError, match="dpmm takes an int"):
        marlix.preview("^XA^XZ", dpmm=8.0)  # type: ignore[arg-type]


def test_a_job_previews_what_it_would_print_without_sending_it(tmp_path):
    target = tmp_path / "job.zpl"
    with marlix.Job.file(target) as job:
        job.barcode(40, 40, marlix.Symbology.CODE128, "JOB-7", height=80)
        pictures = job.preview(sets=2)
        assert len(pictures) == 2
        assert size_and_code(pictures[1], tmp_path)[1] == "JOB-7"
        assert target.stat().st_size == 0, "nothing sent"
        job.print()
    assert b"JOB-7" in target.read_bytes()
