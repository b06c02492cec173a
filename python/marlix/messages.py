"""Messages the library shows (a refused call while the message switch is on, the version
box): by default to the ``logging`` logger "marlix", or to a callable the application sets.
"""

from __future__ import annotations

import locale
import logging
from typing import Any, Callable, Optional

from . import raw
from .constants import MessageStyle

MessageHandler = Callable[[str, str, MessageStyle], None]
"""Receives the title (the function's name and "()"), the text and the style."""

logger = logging.getLogger("marlix")


def locale_encoding() -> str:
    """The character set of the locale, which the library's locale texts are in."""
    return locale.nl_langinfo(locale.CODESET) or "ascii"


def log_message(title: str, text: str, style: MessageStyle) -> None:
    """The default handler: a record of the "marlix" logger, a warning for an error."""
    level = logging.INFO if style == MessageStyle.INFORMATION else logging.WARNING
    logger.log(level, "%s: %s", title, text)


_handler: MessageHandler = log_message


def set_message_handler(handler: Optional[MessageHandler]) -> None:
    """Sends every message to `handler` (called in the thread whose call shows it, which
    waits until it returns); ``None`` restores the default, `log_message`. An exception the
    handler raises is logged and does not reach the library."""
    global _handler
    _handler = log_message if handler is None else handler


def _deliver(title: bytes, text: bytes, style: int, _user_data: Any) -> None:
    try:
        encoding = locale_encoding()
        _handler(title.decode(encoding, "replace"), text.decode(encoding, "replace"),
                 MessageStyle(style))
    except Exception:  # an exception must not unwind through the C library
        logger.exception("the marlix message handler failed")


# Kept for the life of the module: the library calls it at any time.
_c_handler = raw.MessageHandler(_deliver)
raw.marlix_set_message_handler(_c_handler, None)
