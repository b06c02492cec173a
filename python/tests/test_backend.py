"""The build backend's archives: a wheel pip and other installers accept (every file in its
RECORD with its hash, the tag of a native library), and an sdist that builds without the
repository around it."""

from __future__ import annotations

import base64
import hashlib
import re
import sys
import sysconfig
import tarfile
import zipfile
from pathlib import Path

import pytest

import marlix
from conftest import HEADER, REPOSITORY

sys.path.insert(0, str(REPOSITORY / "python" / "backend"))
import marlix_build  # noqa: E402

VERSION = ".".join(re.search(rf"#define MARLIX_VERSION_{part} (\d+)", HEADER.read_text())[1]
                   for part in ("MAJOR", "MINOR", "PATCH"))
DOCS = "share/doc/marlix/python"  # the pages' and the README's folder under the prefix


@pytest.fixture(scope="module")
def wheel(tmp_path_factory) -> zipfile.ZipFile:
    folder = tmp_path_factory.mktemp("wheel")
    name = marlix_build.build_wheel(str(folder))  # the install's build folder: nothing to do
    platform = sysconfig.get_platform().replace("-", "_")
    assert name == f"marlix-{VERSION}-py3-none-{platform}.whl"
    return zipfile.ZipFile(folder / name)


def test_the_wheel_records_every_file_with_its_hash(wheel):
    record = wheel.read(f"marlix-{VERSION}.dist-info/RECORD").decode().splitlines()
    rows = dict((line.split(",")[0], line.split(",")[1:]) for line in record)
    assert sorted(rows) == sorted(wheel.namelist())
    for name, (digest, size) in rows.items():
        if name.endswith("RECORD"):
            continue
        data = wheel.read(name)
        expected = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=")
        assert (digest, size) == (f"sha256={expected.decode()}", str(len(data))), name


def test_the_wheel_carries_the_package_and_the_library(wheel):
    names = wheel.namelist()
    assert {"marlix/__init__.py", "marlix/raw.py", "marlix/py.typed",
            "marlix/_lib/libmarlix.so.4", "marlix/_lib/libmarlix_preview.so.4"} <= set(names)
    assert wheel.read("marlix/_lib/libmarlix.so.4")[:4] == b"\x7fELF"
    assert wheel.read("marlix/_lib/libmarlix_preview.so.4")[:4] == b"\x7fELF"
    metadata = wheel.read(f"marlix-{VERSION}.dist-info/METADATA").decode()
    assert f"\nVersion: {VERSION}\n" in metadata and "\nName: marlix\n" in metadata
    wheel_file = wheel.read(f"marlix-{VERSION}.dist-info/WHEEL").decode()
    assert "Root-Is-Purelib: false" in wheel_file and "Tag: py3-none-linux_" in wheel_file


def test_the_wheel_installs_the_api_pages_beside_the_readme(wheel):
    # Sphinx is installed where the tests run, so the default build makes the pages.
    data = f"marlix-{VERSION}.data/data/{DOCS}"
    names = set(wheel.namelist())
    assert {f"{data}/html/index.html", f"{data}/html/genindex.html",
            f"{data}/html/_static/basic.css", f"{data}/README.md"} <= names
    assert wheel.read(f"{data}/README.md") == (REPOSITORY / "python" / "README.md").read_bytes()
    assert not any(name.endswith(".buildinfo") for name in names)


def test_the_installed_pages_describe_every_public_name():
    if not Path(marlix.__file__).resolve().is_relative_to(Path(sys.prefix).resolve()):
        pytest.skip("the package is not installed in this environment")
    html = (Path(sys.prefix) / DOCS / "html" / "index.html").read_text()
    entries = set(re.findall(r'id="((?:module-)?marlix[.\w]*)"', html))
    assert [name for name in marlix.__all__ if {f"marlix.{name}", f"marlix.constants.{name}",
                                                f"module-marlix.{name}"}.isdisjoint(entries)] == []


@pytest.mark.parametrize("sphinx, settings, outcome", [
    # No Sphinx: the default leaves the pages out and says so.
    (None, None, "Sphinx not found, the wheel has no API pages"),
    (None, {"docs": "auto"}, "Sphinx not found, the wheel has no API pages"),
    (None, {"docs": "off"}, ""),
    (None, {"docs": "strict"}, RuntimeError("docs=strict: Sphinx is not installed")),
    (None, {"docs": "yes"}, RuntimeError("docs=yes: the choices are auto, strict and off")),
    # A Sphinx that fails refuses no user's install, only a strict build.
    (["false"], None, "Sphinx failed (exit status 1), the wheel has no API pages"),
    (["false"], {"docs": "strict"}, RuntimeError("docs=strict: Sphinx failed (exit status 1)")),
])
def test_a_build_without_working_sphinx(monkeypatch, capfd, tmp_path, sphinx, settings,
                                        outcome):
    monkeypatch.setattr(marlix_build, "_sphinx", lambda environment: sphinx)
    if isinstance(outcome, RuntimeError):
        with pytest.raises(RuntimeError, match=re.escape(str(outcome))):
            marlix_build._pages(settings, tmp_path, [], [], "marlix.data/data")
        return
    assert marlix_build._pages(settings, tmp_path, [], [], "marlix.data/data") == []
    message = capfd.readouterr().err
    assert (outcome in message) if outcome else message == ""


def test_the_sdist_holds_the_package_and_the_sources_it_builds_from(tmp_path):
    with tarfile.open(tmp_path / marlix_build.build_sdist(str(tmp_path))) as sdist:
        names = set(sdist.getnames())
    top = f"marlix-{VERSION}"
    assert {f"{top}/pyproject.toml", f"{top}/PKG-INFO", f"{top}/backend/marlix_build.py",
            f"{top}/marlix/job.py", f"{top}/source/CMakeLists.txt",
            f"{top}/source/include/marlix/marlix.h", f"{top}/source/src/api/marlix.map"} <= names
    assert not any(name.startswith(f"{top}/source/python/") for name in names)
