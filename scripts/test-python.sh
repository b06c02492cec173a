#!/usr/bin/env bash
# The Python package: installs ./python with pip (its own backend builds the library; no
# package index is needed) into a virtual environment of Debian's Python, which sees
# Debian's pytest, and runs its tests against the virtual printer of the build folder; checks
# the code's style (flake8) and its type hints (mypy). The package's build makes its API pages
# with Sphinx (docs=strict: warnings are errors), installed in the environment's
# share/doc/marlix/python, which a test checks.
#   scripts/test-python.sh [BUILD]   BUILD: the folder whose tools/virtual_printer is used
#                                    (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
venv=build-python-venv
/usr/bin/python3 -m flake8 --max-line-length 100 python
/usr/bin/python3 -m mypy --strict --cache-dir "$venv/mypy-cache" python/marlix python/backend
[ -x "$venv/bin/python" ] || /usr/bin/python3 -m venv --system-site-packages "$venv"
"$venv/bin/python" -m pip install --quiet --no-index --force-reinstall --no-deps \
  --config-settings docs=strict ./python
FONTCONFIG_FILE="$PWD/tests/support/fonts.conf" MARLIX_VIRTUAL_PRINTER="$build/tools/virtual_printer" \
  "$venv/bin/python" -m pytest -q -p no:cacheprovider python/tests
