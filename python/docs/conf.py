"""Sphinx configuration of the marlix package's API pages, made from its docstrings."""

from __future__ import annotations

import os
import sys

# The package from this source tree unless an installed one is asked for.
if not os.environ.get("MARLIX_DOCS_INSTALLED"):
    sys.path.insert(0, os.path.abspath(os.path.join(os.path.dirname(__file__), "..")))

project = "marlix"
author = "the Marlix developers"
copyright = "the Marlix developers"
extensions = ["sphinx.ext.autodoc"]
autodoc_member_order = "bysource"
autodoc_typehints = "description"
html_theme = "alabaster"
