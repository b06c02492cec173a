"""Jobs as a user has them: the installed package and its library, errors and messages, the
context manager, threads, and a job printed to the virtual printer."""

from __future__ import annotations

import ctypes
import dataclasses
import logging
import os
import re
import select
import shutil
import socket
import termios
import threading
import time
from pathlib import Path

import pytest

import marlix
from marlix import raw

from conftest import HEADER, REPOSITORY, VirtualPrinter


def test_the_installed_package_loads_its_own_library():
    package = Path(marlix.__file__).parent
    assert Path(marlix.library_path) == package / "_lib" / "libmarlix.so.4"
    assert (package / "py.typed").is_file()
    header = HEADER.read_text()
    version = ".".join(re.search(rf"#define MARLIX_VERSION_{part} (\d+)", header).group(1)
                       for part in ("MAJOR", "MINOR", "PATCH"))
    assert marlix.__version__ == version
    major, minor, _ = version.split(".")
    assert marlix.library_version() == f"Version: {major}.{int(minor):02d} KT"


def open_bad_file(tmp_path):
    marlix.Job.file(tmp_path / "no such folder" / "x.zpl")


ERRORS = [
    ("a port that cannot open", 1, open_bad_file),
    ("an unknown selection", 2041, lambda tmp_path: marlix.Job(7, tmp_path / "x")),
]
JOB_ERRORS = [
    ("darkness", 2481, lambda job: job.set(darkness=31)),
    ("font size", 2382, lambda job: job.text(1, 1, "X", font="A", height=0, width=5)),
    ("symbology", 2301, lambda job: job.barcode(1, 1, "X", "1", height=10)),
    ("quantity", 2460, lambda job: job.print(0)),
    ("picture format", 5104, lambda job: job.picture(1, 1, b"no picture", name="P")),
    ("picture file", 5103, lambda job: job.picture(1, 1, "/nonexistent.png", name="P")),
    ("status of a file", 4102, lambda job: job.status(timeout=0.01)),
    ("TrueType direction", 3020, lambda job: job.truetype(1, 1, "X", name="T", spin=9)),
]


@pytest.mark.parametrize("name, number, call", ERRORS, ids=[e[0] for e in ERRORS])
def test_opening_errors(name, number, call, tmp_path):
    with pytest.raises(marlix.Error) as raised:
        call(tmp_path)
    assert raised.value.number == raised.value.result == number
    assert raised.value.result_text == raw.marlix_result_text(number).decode()
    assert str(raised.value).startswith("Job")  # the call made: Job.file(...), Job(...)
    with marlix.Job.file(tmp_path / "next.zpl"):  # a failed opening holds no job
        pass


@pytest.mark.parametrize("name, number, call", JOB_ERRORS, ids=[e[0] for e in JOB_ERRORS])
def test_refused_calls_raise_their_number_and_text(name, number, call, tmp_path):
    with marlix.Job.file(tmp_path / "x.zpl") as job:
        with pytest.raises(marlix.Error) as raised:
            call(job)
    error = raised.value
    assert (error.number, error.result_text) == (number, marlix.result_text(number))
    assert error.text.startswith(f"{error.function} returned {number}: ") and error.text[-1] == "."
    # The text names the Python call, not the C functions behind it.
    assert str(error) == f"{error.call}: {error.cause} (result {number})"
    assert error.call.startswith("Job.") and error.function not in str(error)


def test_python_arguments_are_checked_before_the_library():
    with pytest.raises(ctypes.ArgumentError, match="bytes"):
        raw.Vx_Prn_Text(1, 1, 1, b"A", 10, 10, 0, "str is not bytes")
    with pytest.raises(ctypes.ArgumentError, match="not str"):  # not as wide characters
        raw.Vx_Prn_Text_TrueType_Uni(1, 1, 10, None, 1, 400, 0, 0, 0, b"T", "text", 3, 0)
    with pytest.raises(ctypes.ArgumentError, match="writable"):
        raw.Vx_ReadData(b"read-only", 9, 0)
    with pytest.raises(ctypes.ArgumentError):
        raw.Vx_Set_Mode("T")  # a char is one byte


def test_messages_reach_logging_or_the_applications_callable(tmp_path, caplog):
    with marlix.Job.file(tmp_path / "x.zpl") as job:
        with caplog.at_level(logging.INFO, logger="marlix"), pytest.raises(marlix.Error):
            job.set(speed=9)
        assert [(r.levelno, r.getMessage()) for r in caplog.records] == [
            (logging.WARNING, "Vx_Set_Speed(): The argument is error.")]
        shown = []
        marlix.set_message_handler(lambda *message: shown.append(message))
        marlix.library_version()
        raw.Vx_Get_DLL_Version(1)  # the version box
        with pytest.raises(marlix.Error):
            job.set(speed=9)
        marlix.set_message_switch(False)
        with pytest.raises(marlix.Error):
            job.set(speed=9)
    assert shown == [
        ("Dynamic Link Library for ORVO", "Version: 4.08 KT", marlix.MessageStyle.INFORMATION),
        ("Vx_Set_Speed()", "The argument is error.", marlix.MessageStyle.EXCLAMATION)]


def test_a_message_in_chinese_arrives_as_str(tmp_path, monkeypatch):
    shown = []
    marlix.set_message_handler(lambda title, text, style: shown.append(text))
    monkeypatch.setenv("LC_ALL", "zh_TW.UTF-8")
    with marlix.Job.file(tmp_path / "x.zpl") as job, pytest.raises(marlix.Error):
        job.box(0, 0, 0, 0)
    assert shown == ["參數錯誤。"]


def test_a_failing_handler_does_not_reach_the_library(tmp_path, caplog):
    def fail(*_message):
        raise RuntimeError("handler fault")
    marlix.set_message_handler(fail)
    with marlix.Job.file(tmp_path / "x.zpl") as job, pytest.raises(marlix.Error):
        job.line(0, 0, 0, 0)
    assert "the marlix message handler failed" in caplog.text


def test_the_context_manager_closes_on_an_exception(tmp_path):
    with pytest.raises(KeyError):
        with marlix.Job.file(tmp_path / "a.zpl") as job:
            job.text(20, 20, "NEVER PRINTED", height=30, width=30)
            raise KeyError("the application fails")
    assert job.closed and (tmp_path / "a.zpl").read_bytes() == b""
    with pytest.raises(ValueError, match="closed"):
        job.box(1, 1, 5, 5)
    with marlix.Job.file(tmp_path / "b.zpl") as job:  # the job was given back
        job.text(20, 20, "PRINTED", height=30, width=30)
        job.print()
    assert b"PRINTED" in (tmp_path / "b.zpl").read_bytes()


def test_a_job_dropped_open_is_closed(tmp_path):
    job = marlix.Job.file(tmp_path / "a.zpl")
    with pytest.warns(ResourceWarning, match="unclosed"):
        del job
    with marlix.Job.file(tmp_path / "b.zpl"):
        pass


def test_several_jobs_open_at_once_each_with_its_own_settings(tmp_path):
    def compose(job: marlix.Job, word: str) -> None:
        job.text(20, 20, word, height=30, width=30)
        job.barcode(20, 80, marlix.Symbology.CODE128, word, height=50)

    with marlix.Job.file(tmp_path / "utf8.zpl") as utf8, \
            marlix.Job.file(tmp_path / "flash.zpl", memory_mode=marlix.MemoryMode.FLASH,
                            field_encoding=marlix.FieldEncoding.AS_GIVEN) as flash:
        compose(utf8, "KÖLN")
        compose(flash, "BONN")
        utf8.print()
        flash.print()
    with marlix.Job.file(tmp_path / "utf8-alone.zpl") as utf8:
        compose(utf8, "KÖLN")
        utf8.print()
    with marlix.Job.file(tmp_path / "flash-alone.zpl", memory_mode=marlix.MemoryMode.FLASH,
                         field_encoding=marlix.FieldEncoding.AS_GIVEN) as flash:
        compose(flash, "BONN")
        flash.print()
    for name in ("utf8", "flash"):
        assert (tmp_path / f"{name}.zpl").read_bytes() == \
            (tmp_path / f"{name}-alone.zpl").read_bytes()
    assert b"^CI28" in (tmp_path / "utf8.zpl").read_bytes()
    assert b"^DFB:TEMP" in (tmp_path / "flash.zpl").read_bytes()


def test_the_package_settings_hold_for_every_job(tmp_path, caplog):
    marlix.set_message_switch(False)
    with caplog.at_level(logging.WARNING, logger="marlix"):
        with marlix.Job.file(tmp_path / "a.zpl") as job:
            with pytest.raises(marlix.Error):
                job.set(darkness=99)
    assert caplog.records == []


def paused_printer(pause: float) -> tuple[socket.socket, threading.Thread]:
    """A printer on a loopback port that takes nothing for `pause` seconds, then all."""
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 64 * 1024)
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)

    def serve() -> None:
        connection, _ = listener.accept()
        time.sleep(pause)
        while connection.recv(1 << 16):
            pass
        connection.close()
    thread = threading.Thread(target=serve)
    thread.start()
    return listener, thread


@pytest.mark.parametrize("timeout, number", [(10.0, None), (0.3, 1000)])
def test_the_timeout_of_a_job_is_its_ports(timeout, number):
    listener, printer = paused_printer(3.0)
    address = "127.0.0.1:%d" % listener.getsockname()[1]
    data = bytes(32 << 20)
    with marlix.Job.network(address, timeout=timeout) as job:
        if number is None:
            job.write(data)
        else:
            with pytest.raises(marlix.Error) as raised:
                job.write(data)
            assert raised.value.number == number
    printer.join()
    listener.close()
    with pytest.raises(ValueError, match="timeout"):
        marlix.Job.network(address, timeout=-1.0)
    with pytest.raises(ValueError, match="timeout"):
        marlix.Job.network(address, timeout=float("inf"))


def print_labels(path: Path, word: str, count: int) -> None:
    with marlix.Job.file(path) as job:
        for number in range(count):
            job.text(20, 20, f"{word} {number}", height=30, width=30)
            job.barcode(20, 80, marlix.Symbology.CODE128, f"{word}-{number}", height=50)
            job.truetype(20, 150, f"{word} №{number}", name="T", size=24)
            job.print()


def test_two_threads_printing_at_once_each_get_their_own_job(tmp_path):
    words = ("ALPHA", "ΩMEGA")
    for word in words:
        print_labels(tmp_path / f"{word}-alone.zpl", word, 20)
    threads = [threading.Thread(target=print_labels, args=(tmp_path / f"{word}.zpl", word, 20))
               for word in words]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    for word in words:
        assert (tmp_path / f"{word}.zpl").read_bytes() == \
            (tmp_path / f"{word}-alone.zpl").read_bytes()


def label(job: marlix.Job) -> None:
    job.set(darkness=3)
    job.text(30, 30, "VIRTUAL Ελληνικά", font="0", height=40, width=30)
    job.qr_code(30, 100, "https://example.com/label", magnification=4)
    job.truetype(30, 300, "Grüße 中文", name="TT", size=32)
    job.print(2, 1)


def test_a_job_printed_to_the_virtual_printer(virtual_printer, tmp_path):
    printer = virtual_printer("--paper-out")
    with marlix.Job.network(printer.address) as job:
        status = job.status()
        info = job.info()
        job.write(b"~HS")
        reply = job.read(4096, timeout=2.0)
        label(job)
    jobs = printer.stop()
    assert status.paper_out is True and status.head_up is False and status.paused is False
    assert (status.ready, status.reasons) == (False, ("paper_out",))
    assert status.label_length == 1245 and not hasattr(status, "password")
    with pytest.raises(dataclasses.FrozenInstanceError):
        status.ready = True  # type: ignore[misc]
    assert info.model and info.dots_per_mm in (6, 8, 12, 24)
    assert reply.startswith(b"\x02") and reply.count(b"\x03") == 3
    with marlix.Job.file(tmp_path / "same.zpl") as job:
        label(job)
    assert len(jobs) == 1 and jobs[0].read_bytes() == (tmp_path / "same.zpl").read_bytes()


def test_discovery_lists_what_the_environment_names(monkeypatch, tmp_path):
    monkeypatch.setenv("XDG_CONFIG_HOME", str(tmp_path))
    monkeypatch.setenv("MARLIX_DNS_SD", "off")
    monkeypatch.setenv("MARLIX_PRINTERS", "Shipping desk 127.0.0.1:9100;Back office 127.0.0.2")
    monkeypatch.setenv("MARLIX_SYSFS_ROOT", str(tmp_path / "sys"))
    monkeypatch.setenv("MARLIX_DEV_ROOT", str(tmp_path / "dev"))
    assert marlix.network_printers() == ["Shipping desk", "Back office"]
    assert marlix.usb_printers() == []
    for entry, device_id in (("lp0", "MFG:Zebra;CMD:ZPL;MDL:GK420d;"), ("lp3", "MDL:LP2844;")):
        (tmp_path / "sys" / "class" / "usbmisc" / entry / "device").mkdir(parents=True)
        (tmp_path / "sys" / "class" / "usbmisc" / entry / "device" / "ieee1284_id").write_text(
            device_id)
    (tmp_path / "dev" / "usb").mkdir(parents=True)
    (tmp_path / "dev" / "usb" / "lp3").touch()
    device = str(tmp_path / "dev" / "usb")
    assert marlix.usb_printers() == [marlix.UsbPrinter(1, "Zebra GK420d", device + "/lp0"),
                                     marlix.UsbPrinter(2, "LP2844", device + "/lp3")]
    with marlix.Job.usb(2) as job:
        job.text(10, 10, "USB", height=20, width=20)
        job.print()
    assert b"USB" in (tmp_path / "dev" / "usb" / "lp3").read_bytes()


def test_the_readme_thread_pool_prints_to_each_printer_its_own(virtual_printer_program,
                                                               tmp_path):
    readme = (REPOSITORY / "python" / "README.md").read_text()
    example = re.findall(r"```python\n(.*?)```", readme, re.S)[1]
    printers = []
    for number in range(4):
        folder = tmp_path / f"printer-{number}"
        folder.mkdir()
        printers.append(VirtualPrinter(virtual_printer_program, folder))
    addresses = [printer.address for printer in printers]
    example, replaced = re.subn(r"^printers = \[.*\]$", f"printers = {addresses!r}", example,
                                flags=re.M)
    assert replaced == 1
    exec(compile(example, "README.md", "exec"), {})
    for number, printer in enumerate(printers):
        jobs = printer.stop()
        assert len(jobs) == 1
        job = jobs[0].read_bytes()
        assert job.count(b"^PQ1") == 50
        assert f"ORDER {number}-0".encode() in job
        assert all(f"ORDER {other}-".encode() not in job for other in range(4) if other != number)


def test_the_readme_example_prints_its_label(assets, tmp_path, monkeypatch):
    readme = (REPOSITORY / "python" / "README.md").read_text()
    example = re.search(r"```python\n(.*?)```", readme, re.S).group(1)
    assert example in (REPOSITORY / "README.md").read_text()
    shutil.copy(assets.png, tmp_path / "logo.png")
    monkeypatch.chdir(tmp_path)
    exec(compile(example, "README.md", "exec"), {})
    job = (tmp_path / "label.zpl").read_bytes()
    assert b"PART-42" in job and "Köln".encode() in job and b"^PQ2" in job


def test_graphics_without_a_name_get_one_of_their_own(tmp_path, assets):
    with marlix.Job.file(tmp_path / "label.zpl") as job:
        job.truetype(20, 20, "first line", size=30)
        job.truetype(20, 80, "second line", size=30)
        job.picture(20, 140, assets.png)
        job.truetype(20, 200, "named", name="MINE", size=30)
        job.print()
    sent = (tmp_path / "label.zpl").read_bytes()
    stored = re.findall(rb"~DG\w:(\w+)", sent)
    placed = re.findall(rb"\^XG\w:(\w+)", sent)
    assert stored == placed == [b"MX000001", b"MX000002", b"MX000003", b"MINE"], sent[:400]


def test_the_trace_carries_results_and_times_on_request(tmp_path, monkeypatch):
    trace = tmp_path / "commandlog.dat"
    trace.write_bytes(b"")
    monkeypatch.setenv("MARLIX_COMMANDLOG", str(trace))
    marlix.set_trace_detail(marlix.TraceDetail.TIMES | marlix.TraceDetail.RESULTS)
    try:
        raw.Vx_Set_Darkness(99)
    finally:
        marlix.set_trace_detail(marlix.TraceDetail(0))
    raw.Vx_Set_Darkness(5)
    lines = trace.read_bytes().split(b"\r\n")
    assert re.fullmatch(rb"#time \d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{6}Z", lines[0])
    assert lines[1:3] == [b"Vx_Set_Darkness()", b"\tdarkness: 99"]
    assert lines[4:] == [b"#result Vx_Set_Darkness 2481", b"Vx_Set_Darkness()",
                         b"\tdarkness: 5", b""]
    with pytest.raises(marlix.Error):
        marlix.set_trace_detail(marlix.TraceDetail(4))


def test_a_job_on_a_serial_line_with_its_settings():
    printer, line = os.openpty()
    settings = marlix.SerialSettings(baud=19200, stop_bits=2, cts=True, xon_xoff=True)
    received = b""
    with marlix.Job.serial(1, settings, device=os.ttyname(line)) as job:
        job.text(10, 10, "SERIAL", height=20, width=20)
        job.print()
        attributes = termios.tcgetattr(line)
        while select.select([printer], [], [], 0.5)[0]:
            received += os.read(printer, 65536)
    os.close(printer)
    os.close(line)
    assert b"SERIAL" in received and received.rstrip().endswith(b"^XZ")
    # (A pseudo-terminal keeps eight data bits and no parity whatever it is told.)
    iflag, _, cflag, _, ispeed, ospeed, _ = attributes
    assert (ispeed, ospeed) == (termios.B19200, termios.B19200)
    assert cflag & (termios.CSTOPB | termios.CRTSCTS) == termios.CSTOPB | termios.CRTSCTS
    assert iflag & (termios.IXON | termios.IXOFF) == termios.IXON | termios.IXOFF
