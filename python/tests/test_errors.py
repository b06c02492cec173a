"""Failures as a Python user catches them: each cause provoked for real (loopback sockets,
files in the test's folder, a damaged picture, faces that are not there), the class raised,
the fields of the library's record and the text naming the Python call; integers the C types
cannot hold and arguments of the wrong type refused before the call."""

from __future__ import annotations

import ctypes
import errno
import os
import socket
import subprocess
import sys
import threading
from pathlib import Path
from typing import Any, Callable

import pytest

import marlix
from marlix import raw


def closed_port() -> int:
    """A loopback port on which nothing listens."""
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return int(probe.getsockname()[1])


class FullListener:
    """A loopback listener whose queue is full: a further connection runs into the time-out."""

    def __init__(self) -> None:
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(0)
        self.filler = socket.create_connection(self.listener.getsockname())
        self.address = "%s:%d" % self.listener.getsockname()

    def close(self) -> None:
        self.filler.close()
        self.listener.close()


class ResettingPrinter:
    """Takes a few bytes of every connection, then resets it."""

    def __init__(self) -> None:
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(8)
        self.listener.settimeout(0.05)
        self.address = "%s:%d" % self.listener.getsockname()
        self.running = True
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()

    def serve(self) -> None:
        while self.running:
            try:
                connection, _ = self.listener.accept()
            except OSError:
                continue
            connection.settimeout(2)
            try:
                connection.recv(1024)
            except OSError:
                pass
            connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\1\0\0\0\0\0\0\0")
            connection.close()

    def close(self) -> None:
        self.running = False
        self.thread.join()
        self.listener.close()


def without_file_privileges(body: Callable[[], Any]) -> Any:
    """Runs `body` on a thread of its own that lacks the capabilities that let a privileged
    user read any file (capabilities are a thread's own on Linux)."""
    outcome: dict[str, Any] = {}

    def run() -> None:
        if os.geteuid() == 0:
            header = (ctypes.c_uint32 * 2)(0x20080522, 0)  # version 3, this thread
            data = (ctypes.c_uint32 * 6)()
            libc = ctypes.CDLL(None, use_errno=True)
            capget, capset = 125, 126  # x86_64
            assert libc.syscall(capget, header, data) == 0
            for capability in (1, 2):  # CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH
                data[0] &= ~(1 << capability)  # effective, first word
            assert libc.syscall(capset, header, data) == 0
        try:
            outcome["value"] = body()
        except BaseException as error:  # handed to the test's thread
            outcome["error"] = error

    thread = threading.Thread(target=run)
    thread.start()
    thread.join()
    if "error" in outcome:
        raise outcome["error"]
    return outcome.get("value")


def damaged_png(folder: Path) -> Path:
    path = folder / "damaged.png"
    subprocess.run(["convert", "-size", "40x30", "gradient:red-blue", str(path)], check=True)
    data = bytearray(path.read_bytes())
    at = data.find(b"IDAT")
    length = int.from_bytes(data[at - 4:at], "big")
    data[at + 4 + length] ^= 0x55  # the chunk's check no longer fits
    path.write_bytes(bytes(data))
    return path


def test_each_cause_is_raised_as_the_builtin_exception_that_fits(tmp_path):
    marlix.set_message_switch(False)
    refused = f"127.0.0.1:{closed_port()}"
    full, resetting = FullListener(), ResettingPrinter()
    missing = tmp_path / "missing.png"
    locked = tmp_path / "locked.png"
    locked.write_bytes(b"x")
    locked.chmod(0)
    damaged = damaged_png(tmp_path)

    def on_file(action: Callable[[marlix.Job], Any]) -> Callable[[], Any]:
        def run() -> None:
            with marlix.Job.file(tmp_path / "job.zpl") as job:
                action(job)
        return run

    def reset_job() -> None:
        with marlix.Job.network(resetting.address) as job:
            job.write(b"~" * (8 << 20))

    cases = [
        # name, call, class, result, errno, object, words of the text
        ("refused", lambda: marlix.Job.network(refused), ConnectionRefusedError, 1,
         errno.ECONNREFUSED, refused, f"Job.network('{refused}'): {refused}: cannot connect: "
         "Connection refused (result 1)"),
        ("time-out", lambda: marlix.Job(marlix.Selection.NETWORK, full.address), TimeoutError, 1,
         errno.ETIMEDOUT, full.address, "cannot connect within 1000 ms: Connection timed out"),
        ("reset", reset_job, ConnectionError, 1000, None, resetting.address,
         "Job.write(b'~~~"),
        ("unknown host", lambda: marlix.Job.network("printer.invalid"), socket.gaierror, 3, None,
         "printer.invalid:9100", "printer.invalid:9100: cannot resolve the host name: "),
        ("missing file", on_file(lambda job: job.picture(0, 0, missing, name="P")),
         FileNotFoundError, 5103, errno.ENOENT, str(missing),
         f"Job.picture(0, 0, '{missing}', name='P'): {missing}: cannot open: "),
        ("unreadable file",
         lambda: without_file_privileges(
             on_file(lambda job: job.picture(0, 0, str(locked), name="P"))),
         PermissionError, 5103, errno.EACCES, str(locked), "cannot open: Permission denied"),
        ("damaged picture", on_file(lambda job: job.picture(0, 0, str(damaged), name="P")),
         marlix.Error, 5105, 0, str(damaged), "the PNG data is damaged: IDAT: CRC error"),
        ("missing setting file", on_file(lambda job: job.setting_file(missing)),
         FileNotFoundError, 2282, errno.ENOENT, str(missing), "Job.setting_file("),
        ("missing face",
         on_file(lambda job: job.truetype(0, 0, "WWW", name="T", face="Marlix No Such Face",
                                          size=-8000)),
         marlix.Error, 2411, 0, "", "no face \"Marlix No Such Face\" is installed; \""),
    ]
    try:
        for name, call, kind, result, number, thing, words in cases:
            with pytest.raises(marlix.Error) as raised:
                call()
            error = raised.value
            assert isinstance(error, kind), (name, type(error).__mro__)
            assert error.result == result, (name, str(error))
            assert error.object == thing, name
            assert words in str(error), (name, str(error))
            assert error.result_text == marlix.result_text(result)
            if number is not None:
                assert error.system_error == number, name
            if isinstance(error, OSError) and not isinstance(error, socket.gaierror):
                assert (error.errno, error.strerror, error.filename) == (
                    error.system_error, error.system_text, error.object), name
            if kind is marlix.Error:
                assert not isinstance(error, (OSError, ValueError, TypeError)), name
            if name == "reset":
                assert error.system_error in (errno.ECONNRESET, errno.EPIPE), str(error)
    finally:
        full.close()
        resetting.close()


def test_no_face_at_all_is_a_plain_error(tmp_path):
    """With a font configuration that lists no face, in a process of its own (the library
    keeps its font configuration once it has faces)."""
    (tmp_path / "no-fonts").mkdir()
    config = tmp_path / "fonts.conf"
    config.write_text(f"<?xml version=\"1.0\"?><fontconfig><dir>{tmp_path / 'no-fonts'}</dir>"
                      f"<cachedir>{tmp_path / 'cache'}</cachedir></fontconfig>")
    program = f"""
import marlix
marlix.set_message_switch(False)
with marlix.Job.file({str(tmp_path / 'x.zpl')!r}) as job:
    try:
        job.truetype(0, 0, "AB", name="T", face="Marlix No Such Face", size=30)
    except marlix.Error as error:
        print(type(error).__name__, error.result, error.object)
        print(error)
"""
    environment = dict(os.environ, FONTCONFIG_FILE=str(config))
    shown = subprocess.run([sys.executable, "-c", program], env=environment, check=True,
                           capture_output=True, text=True).stdout.splitlines()
    assert shown[0] == 'Error 2411 face "Marlix No Such Face"'
    assert shown[1].startswith("Job.truetype(0, 0, 'AB', name='T', face='Marlix No Such Face', "
                               "size=30): face \"Marlix No Such Face\": no face can be opened")


def test_integers_the_c_types_cannot_hold_are_refused_before_the_call(tmp_path):
    path = tmp_path / "x.zpl"
    with marlix.Job.file(path) as job:
        job.print()  # the label is stored: a wrapped quantity would reprint it
        printed = path.read_bytes()
        cases = [
            (lambda: job.print(sets=2**32 + 3), "sets", "-2147483648 to 2147483647"),
            (lambda: job.text(2**32 + 7, 10, "A", height=20, width=20), "x",
             "-2147483648 to 2147483647"),
            (lambda: raw.marlix_query_status(ctypes.byref(raw.PrinterStatus()), -1),
             "timeout_ms", "0 to 4294967295"),
            (lambda: marlix.result_text(2**32 + 2460), "result", "-2147483648 to 2147483647"),
            (lambda: raw.Vx_Set_Darkness(-2**31 - 1), "darkness", "-2147483648 to 2147483647"),
            (lambda: job.write(b"x" * 4, immediate=2**40), "IsImmediate",
             "-2147483648 to 2147483647"),
        ]
        for call, argument, limits in cases:
            with pytest.raises(OverflowError) as raised:
                call()
            error = raised.value
            assert isinstance(error, marlix.Error) and error.result is None
            assert (error.argument, error.range) == (argument, limits)
            assert f"{argument} must be {limits}" in str(error)
        assert path.read_bytes() == printed, "nothing was sent"
    with pytest.raises(OverflowError, match=r"^Job\.print\(sets=4294967299\): "):
        with marlix.Job.file(path) as job:
            job.print(sets=2**32 + 3)


def test_arguments_of_the_wrong_type_raise_type_error_naming_them(tmp_path):
    with marlix.Job.file(tmp_path / "x.zpl") as job:
        with pytest.raises(TypeError) as raised:
            job.text(1, 1, 5, height=20, width=20)  # type: ignore[arg-type]
        assert isinstance(raised.value, marlix.Error)
        assert raised.value.argument == "data"
        assert str(raised.value).startswith("Job.text(1, 1, 5, height=20, width=20): data: ")
        with pytest.raises(TypeError, match="x"):
            job.box(1.5, 1, 10, 10)  # type: ignore[arg-type]
    # The C functions themselves raise the same, still a ctypes.ArgumentError too.
    with pytest.raises(TypeError) as raised:
        raw.Vx_Prn_Text(1, 1, 1, b"A", 10, 10, 0, "str is not bytes")
    assert isinstance(raised.value, ctypes.ArgumentError) and raised.value.argument == "data"


def test_an_argument_out_of_its_range_is_a_value_error_naming_it(tmp_path, assets):
    cases = [
        (lambda job: job.set(darkness=31), "darkness", "-30 to 30", 2481,
         "Job.set(darkness=31): darkness must be -30 to 30 (result 2481)"),
        (lambda job: job.qr_code(0, 0, "Q", magnification=11), "nMagni", "1 to 10", 2020,
         "Job.qr_code(0, 0, 'Q', magnification=11): nMagni must be 1 to 10 (result 2020)"),
        (lambda job: job.picture(0, 0, assets.png, name="P", rotate=4), "rotate", "0 to 3", 5101,
         "rotate must be 0 to 3 (result 5101)"),
        (lambda job: job.text(0, 0, "T", font="A", height=91, width=20), "height", "1 to 90",
         2382, "height must be 1 to 90 (result 2382)"),
    ]
    with marlix.Job.file(tmp_path / "x.zpl") as job:
        for call, argument, limits, result, words in cases:
            with pytest.raises(ValueError) as raised:
                call(job)
            error = raised.value
            assert isinstance(error, marlix.Error) and not isinstance(error, OSError)
            assert (error.argument, error.range, error.result) == (argument, limits, result)
            assert str(error).endswith(words), str(error)
