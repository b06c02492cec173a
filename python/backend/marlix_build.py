"""The package's build backend (PEP 517), needing nothing but the standard library.

It builds libmarlix.so.4 and the preview's libmarlix_preview.so.4 with the project's CMake
(Release, the two library targets only) and writes the wheel itself: the ``marlix`` package,
the libraries as ``marlix/_lib/libmarlix.so.4`` and ``marlix/_lib/libmarlix_preview.so.4``
and the metadata from pyproject.toml's [project] table, versioned by the header's
MARLIX_VERSION_* macros. The CMake project is the folder above this package's own (the
repository), or the ``source`` folder of an unpacked sdist.

The API pages are made with Sphinx from the docstrings of the package being built (``docs/``)
and installed as data, in ``PREFIX/share/doc/marlix/python/html`` beside the README. Sphinx is
looked for in the interpreter running pip and then as ``sphinx-build`` on PATH; without it, or
when it fails, the wheel is written without the pages and the build says so.
``--config-settings docs=off`` leaves them out, ``docs=strict`` fails the build when Sphinx is
missing, fails or warns about anything.

The library is built in a temporary folder, removed when the wheel is written, so the source
tree is left as it was; ``--config-settings build-dir=PATH`` (pip) builds in PATH instead and
keeps it, so a repeated build there only builds what changed.
"""

from __future__ import annotations

import base64
import hashlib
import io
import os
import re
import shutil
import subprocess
import sys
import sysconfig
import tarfile
import tempfile
import zipfile
from pathlib import Path
from typing import Any, Dict, Optional

Settings = Optional[Dict[str, Any]]  # pip's --config-settings

PACKAGE_ROOT = Path(__file__).resolve().parent.parent  # the folder holding pyproject.toml
HEADER = Path("include/marlix/marlix.h")
LIBRARY = "libmarlix.so.4"
PREVIEW_LIBRARY = "libmarlix_preview.so.4"
DOCS = "share/doc/marlix/python"  # under the installation prefix
# Fixed times make the same sources give the same archive.
ZIP_TIME = (1980, 1, 1, 0, 0, 0)


def _project_root() -> Path:
    for root in (PACKAGE_ROOT / "source", PACKAGE_ROOT.parent):
        if (root / HEADER).is_file() and (root / "CMakeLists.txt").is_file():
            return root
    raise RuntimeError(f"no CMake project with {HEADER} above or inside {PACKAGE_ROOT}")


def _version() -> str:
    header = (_project_root() / HEADER).read_text()
    parts = dict(re.findall(r"^#define MARLIX_VERSION_(MAJOR|MINOR|PATCH) (\d+)$", header, re.M))
    return ".".join(parts[part] for part in ("MAJOR", "MINOR", "PATCH"))


def _project() -> Dict[str, Any]:
    try:
        import tomllib
    except ImportError:  # Python before 3.11
        import tomli as tomllib  # type: ignore[no-redef, import]
    with open(PACKAGE_ROOT / "pyproject.toml", "rb") as file:
        project: Dict[str, Any] = tomllib.load(file)["project"]
    return project


def _metadata() -> str:
    project = _project()
    lines = ["Metadata-Version: 2.1", f"Name: {project['name']}", f"Version: {_version()}",
             f"Summary: {project['description']}",
             f"Requires-Python: {project['requires-python']}",
             f"License: {project['license']['text']}"]
    lines += [f"Classifier: {classifier}" for classifier in project.get("classifiers", [])]
    lines += [f"Project-URL: {name}, {url}" for name, url in project.get("urls", {}).items()]
    readme = (PACKAGE_ROOT / project["readme"]).read_text()
    lines += ["Description-Content-Type: text/markdown", "", readme]
    return "\n".join(lines)


def _tag() -> str:
    # The package is pure Python (ctypes), the library it carries is native.
    return "py3-none-" + re.sub(r"[-.]", "_", sysconfig.get_platform())


def _names() -> tuple[str, str]:
    """The wheel's name and its dist-info folder."""
    stem = f"{_project()['name']}-{_version()}"
    return f"{stem}-{_tag()}.whl", f"{stem}.dist-info"


def _wheel_file() -> str:
    return "\n".join(["Wheel-Version: 1.0", "Generator: marlix_build", "Root-Is-Purelib: false",
                      f"Tag: {_tag()}", ""])


def _build_libraries(config_settings: Settings, scratch: Path) -> list[Path]:
    root = _project_root()
    build = Path((config_settings or {}).get("build-dir") or scratch).resolve()
    configure = ["cmake", "-S", str(root), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
                 "-DMARLIX_BUILD_TESTS=OFF", "-DMARLIX_BUILD_BENCHMARKS=OFF"]
    if shutil.which("ninja") and not (build / "CMakeCache.txt").exists():
        configure += ["-G", "Ninja"]
    for command in (configure, ["cmake", "--build", str(build), "--target", "marlix",
                                "marlix_preview", "--parallel", str(os.cpu_count() or 1)]):
        print("marlix_build:", " ".join(command), file=sys.stderr)
        subprocess.run(command, check=True, stdout=sys.stderr)
    # The files the soname links name.
    return [(build / LIBRARY).resolve(), (build / "preview" / PREVIEW_LIBRARY).resolve()]


def _sphinx(environment: Dict[str, str]) -> list[str] | None:
    """The command that runs Sphinx, or None when there is none."""
    probe = [sys.executable, "-m", "sphinx", "--version"]
    if subprocess.run(probe, env=environment, capture_output=True).returncode == 0:
        return probe[:-1]
    found = shutil.which("sphinx-build", path=environment.get("PATH"))
    return [found] if found else None


def _pages(config_settings: Settings, scratch: Path, package: list[tuple[str, bytes]],
           libraries: list[Path], data: str) -> list[tuple[str, bytes]]:
    """The API pages of ``package`` (its files) and ``libraries``, and the README, as the
    wheel's data files under ``data``."""
    mode = (config_settings or {}).get("docs", "auto")
    if mode not in ("auto", "strict", "off"):
        raise RuntimeError(f"docs={mode}: the choices are auto, strict and off")
    if mode == "off":
        return []
    # pip's isolated build environment hides the interpreter's own packages through PYTHONPATH;
    # Sphinx is looked for among them.
    environment = {name: value for name, value in os.environ.items()
                   if name not in ("PYTHONPATH", "PYTHONNOUSERSITE", "PYTHONHOME",
                                   "MARLIX_LIBRARY", "MARLIX_PREVIEW_LIBRARY")}
    sphinx = _sphinx(environment)
    if sphinx is None:
        if mode == "strict":
            raise RuntimeError("docs=strict: Sphinx is not installed (python3-sphinx)")
        print("marlix_build: Sphinx not found, the wheel has no API pages", file=sys.stderr)
        return []
    # The package as it will be installed, libraries included, is what the pages describe.
    staged = scratch / "pages-package"
    for name, contents in package:
        (staged / name).parent.mkdir(parents=True, exist_ok=True)
        (staged / name).write_bytes(contents)
    (staged / "marlix" / "_lib").mkdir(parents=True, exist_ok=True)
    for name, library in zip((LIBRARY, PREVIEW_LIBRARY), libraries):
        shutil.copyfile(library, staged / "marlix" / "_lib" / name)
    environment.update(PYTHONPATH=str(staged), MARLIX_DOCS_INSTALLED="1")
    html = scratch / "pages"
    command = sphinx + ["-q", "-b", "html", "-d", str(scratch / "doctrees")]
    if mode == "strict":
        command += ["-W", "--keep-going"]
    command += [str(PACKAGE_ROOT / "docs"), str(html)]
    print("marlix_build:", " ".join(command), file=sys.stderr)
    # From the staged folder: `-m` puts the working folder first on the path, and pip's is
    # the source tree, whose package has no libraries.
    run = subprocess.run(command, env=environment, cwd=staged, stdout=sys.stderr)
    if run.returncode != 0:
        if mode == "strict":
            raise RuntimeError(f"docs=strict: Sphinx failed (exit status {run.returncode})")
        # The package works without its pages; a user's install is not refused for them.
        print(f"marlix_build: Sphinx failed (exit status {run.returncode}), the wheel has no "
              "API pages", file=sys.stderr)
        return []
    pages = [(f"{data}/{DOCS}/html/{path.relative_to(html).as_posix()}", path.read_bytes())
             for path in sorted(html.rglob("*"))
             if path.is_file() and path.name != ".buildinfo"]
    readme = PACKAGE_ROOT / _project()["readme"]
    return pages + [(f"{data}/{DOCS}/README.md", readme.read_bytes())]


def _package_files() -> list[tuple[str, bytes]]:
    files = []
    for path in sorted((PACKAGE_ROOT / "marlix").rglob("*")):
        relative = path.relative_to(PACKAGE_ROOT)
        if path.is_file() and "__pycache__" not in relative.parts and "_lib" not in relative.parts:
            files.append((relative.as_posix(), path.read_bytes()))
    return files


def _record_line(name: str, data: bytes) -> str:
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    return f"{name},sha256={digest},{len(data)}"


def _write_metadata(folder: Path) -> None:
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "METADATA").write_text(_metadata())
    (folder / "WHEEL").write_text(_wheel_file())


# ---- the PEP 517 hooks ----------------------------------------------------------------------

def get_requires_for_build_wheel(config_settings: Settings = None) -> list[str]:
    return []


def get_requires_for_build_sdist(config_settings: Settings = None) -> list[str]:
    return []


def prepare_metadata_for_build_wheel(metadata_directory: str,
                                     config_settings: Settings = None) -> str:
    dist_info = _names()[1]
    _write_metadata(Path(metadata_directory) / dist_info)
    return dist_info


def build_wheel(wheel_directory: str, config_settings: Settings = None,
                metadata_directory: str | None = None) -> str:
    wheel_name, dist_info = _names()
    with tempfile.TemporaryDirectory(prefix="marlix-build-") as scratch:
        libraries = _build_libraries(config_settings, Path(scratch))
        package = _package_files()
        files = package + [(f"marlix/_lib/{name}", library.read_bytes())
                           for name, library in zip((LIBRARY, PREVIEW_LIBRARY), libraries)]
        files += _pages(config_settings, Path(scratch), package, libraries,
                        dist_info.replace(".dist-info", ".data/data"))
    files += [(f"{dist_info}/METADATA", _metadata().encode()),
              (f"{dist_info}/WHEEL", _wheel_file().encode()),
              (f"{dist_info}/LICENSE", (_project_root() / "LICENSE").read_bytes())]
    record = [_record_line(name, data) for name, data in files] + [f"{dist_info}/RECORD,,"]
    files.append((f"{dist_info}/RECORD", ("\n".join(record) + "\n").encode()))
    with zipfile.ZipFile(Path(wheel_directory) / wheel_name, "w", zipfile.ZIP_DEFLATED) as wheel:
        for name, data in files:
            entry = zipfile.ZipInfo(name, ZIP_TIME)
            entry.external_attr = (0o755 if name.endswith(".so.4") else 0o644) << 16
            wheel.writestr(entry, data, zipfile.ZIP_DEFLATED)
    return wheel_name


def build_sdist(sdist_directory: str, config_settings: Settings = None) -> str:
    """The package's files and, under ``source/``, the repository's tracked files (git)."""
    root = _project_root()
    stem = f"{_project()['name']}-{_version()}"
    listed = subprocess.run(["git", "-C", str(root), "ls-files", "-z"], check=True,
                            capture_output=True).stdout.decode().split("\0")
    package = PACKAGE_ROOT.relative_to(root).as_posix() + "/"
    members = [(f"{stem}/{name[len(package):]}" if name.startswith(package)
                else f"{stem}/source/{name}", root / name) for name in listed if name]
    sdist_name = f"{stem}.tar.gz"
    archive = Path(sdist_directory) / sdist_name
    with tarfile.open(archive, "w:gz", format=tarfile.PAX_FORMAT) as sdist:
        for name, path in members:
            if path.is_file():
                sdist.add(path, name, recursive=False)
        pkg_info = _metadata().encode()
        entry = tarfile.TarInfo(f"{stem}/PKG-INFO")
        entry.size = len(pkg_info)
        sdist.addfile(entry, io.BytesIO(pkg_info))
    return sdist_name
