"""Results other than 0 as exceptions."""

from __future__ import annotations

from . import raw


def result_text(number: int) -> str:
    """The library's sentence for a result number: the functions that return it and why."""
    text: bytes = raw.marlix_result_text(number)
    return text.decode()


class Error(Exception):
    """A call of the library returned a result other than 0.

    ``number`` is the result, ``text`` its sentence from ``marlix_result_text``.
    """

    def __init__(self, number: int, text: str | None = None) -> None:
        self.number = number
        self.text = result_text(number) if text is None else text
        super().__init__(number, self.text)

    def __str__(self) -> str:
        return f"{self.number}: {self.text}"


def check(result: int) -> None:
    """Raises Error for a result other than 0."""
    if result != 0:
        raise Error(result)
