"""Failures as exceptions: `Error` with the cause the library recorded for the call, raised as
a class that also derives from the built-in exception that fits (`FileNotFoundError`,
`ConnectionRefusedError`, `TimeoutError`, `ValueError` for an argument out of range, ...)."""

from __future__ import annotations

import ctypes
import functools
import os
import socket
import threading
from typing import Any, Callable, Optional, TypeVar

from . import raw


def result_text(number: int) -> str:
    """The library's sentence for a result number: the functions that return it and why."""
    text: bytes = raw.marlix_result_text(number)
    return text.decode()


def _text(value: Optional[bytes]) -> str:
    return (value or b"").decode("utf-8", "replace")


class Error(Exception):
    """A call of the library failed, or the package refused its arguments before the call.

    ``result`` is the number the C function returned (``None`` when the package refused the
    call before making it); ``function`` the C function; ``argument`` and ``range`` the
    argument at fault as the header names it and the range it missed; ``system_error`` and
    ``system_text`` the system's error (errno) and its text; ``object`` the file, address,
    queue or device; ``text`` the library's own sentence of all of it; ``result_text`` the
    sentence of the result number; ``call`` the Python call that failed, as written
    ("Job.print(0)"). ``number`` is ``result`` under its older name.

    The class raised also derives from the built-in exception that fits: an `OSError`
    subclass chosen by ``system_error`` (``FileNotFoundError``, ``PermissionError``,
    ``ConnectionRefusedError``, ``ConnectionResetError``, ``TimeoutError``, ...; its
    ``errno``, ``strerror`` and ``filename`` set), ``socket.gaierror`` for a host name that
    does not resolve, ``ValueError`` for an argument out of its range, ``OverflowError`` for
    an integer the C type cannot hold, ``TypeError`` for an argument of the wrong type.
    """

    result: Optional[int]
    function: str
    argument: str
    range: str
    system_error: int
    system_text: str
    object: str
    text: str
    call: Optional[str]

    def __init__(self, result: Optional[int], text: Optional[str] = None, *,
                 function: str = "", argument: str = "", range: str = "",
                 system_error: int = 0, system_text: str = "", object: str = "",
                 call: Optional[str] = None) -> None:
        self.result = result
        self.function = function
        self.argument = argument
        self.range = range
        self.system_error = system_error
        self.system_text = system_text
        self.object = object
        self.result_text = result_text(result) if result is not None else ""
        self.text = self.result_text if text is None else text
        self.call = call
        if isinstance(self, OSError):
            OSError.__init__(self, system_error or None, system_text or self.cause,
                             object or None)
        else:
            super().__init__(self.cause)

    @property
    def number(self) -> Optional[int]:
        """The result, under the name of earlier versions."""
        return self.result

    @property
    def cause(self) -> str:
        """Why, without the C function's name: "127.0.0.1:1: cannot connect: Connection
        refused"."""
        text = self.text
        for prefix in (f"{self.function} returned {self.result}: ", f"{self.function} failed: "):
            if self.function and text.startswith(prefix):
                text = text[len(prefix):]
                break
        else:
            if text.startswith(f"{self.function}: ") and self.function:
                text = text[len(self.function) + 2:]
        return text[:-1] if text.endswith(".") else text

    def __str__(self) -> str:
        where = self.call or self.function
        number = f" (result {self.result})" if self.result else ""
        return f"{where}: {self.cause}{number}" if where else f"{self.cause}{number}"

    def __reduce__(self) -> Any:
        return (_rebuild, (type(self)._builtin, self.__dict__))

    _builtin: Optional[type] = None


def _rebuild(builtin: Optional[type], state: dict[str, Any]) -> Error:
    fields = ("function", "argument", "range", "system_error", "system_text", "object", "call")
    error = _class_for(builtin)(state["result"], state["text"],
                                **{field: state[field] for field in fields})
    error.__dict__.update(state)
    return error


_classes: dict[type, type[Error]] = {}
_classes_lock = threading.Lock()


def _class_for(builtin: Optional[type]) -> type[Error]:
    """`Error`, or the subclass of `Error` and `builtin`, made once. The one for a wrong type
    is also the `ctypes.ArgumentError` that ctypes itself raises for one."""
    if builtin is None:
        return Error
    with _classes_lock:
        made = _classes.get(builtin)
        if made is None:
            bases = (Error, builtin) + ((ctypes.ArgumentError,) if builtin is TypeError else ())
            made = type(builtin.__name__, bases,
                        {"__module__": "marlix", "__qualname__": builtin.__name__,
                         "_builtin": builtin,
                         "__doc__": f"`marlix.Error` that is also a `{builtin.__name__}`."})
            _classes[builtin] = made
        return made


# The results of the port openings whose cause may be a host name that does not resolve.
_NAME_NOT_RESOLVED = 3


def _builtin_of(result: Optional[int], argument: str, system_error: int,
                system_text: str) -> Optional[type]:
    if argument:
        return ValueError
    if system_error:
        return type(OSError(system_error, os.strerror(system_error)))
    if result == _NAME_NOT_RESOLVED and system_text:
        return socket.gaierror
    return None


def failure(result: int) -> Error:
    """The exception for `result`, which the calling thread's last library call returned:
    its cause from ``marlix_last_error``, raised as the class that fits."""
    record = raw.ErrorRecord()
    raw.marlix_last_error(ctypes.byref(record))
    if record.result != result:  # no record of this call: its number alone
        return Error(result)
    fields = {"function": _text(record.function), "argument": _text(record.argument),
              "range": _text(record.range), "system_error": record.system_error,
              "system_text": _text(record.system_text), "object": _text(record.object)}
    builtin = _builtin_of(result, fields["argument"], record.system_error,
                          fields["system_text"])
    return _class_for(builtin)(result, _text(record.text), **fields)


def check(result: int) -> None:
    """Raises the `Error` of the calling thread's last failure for a result other than 0."""
    if result != 0:
        raise failure(result)


def out_of_range(function: str, argument: str, value: int, low: int, high: int,
                 c_type: str) -> Error:
    """An integer the argument's C type cannot hold, refused before the call."""
    limits = f"{low} to {high}"
    return _class_for(OverflowError)(
        None, f"{function}: {argument} must be {limits} (a C {c_type}), not {value}.",
        function=function, argument=argument, range=limits)


def wrong_type(function: str, argument: str, problem: str) -> Error:
    """An argument of a type the C function cannot take, refused before the call."""
    return _class_for(TypeError)(None, f"{function}: {argument}: {problem}.",
                                 function=function, argument=argument)


class _Refusals(raw.Refusals):
    """The C functions' refusals of their arguments as `Error`s."""

    out_of_range = staticmethod(out_of_range)
    wrong_type = staticmethod(wrong_type)


raw.refusals = _Refusals()


_Function = TypeVar("_Function", bound=Callable[..., Any])


def _shown(value: Any) -> str:
    """An argument as the call shows it: text and paths whole, other values cut short."""
    if isinstance(value, (str, os.PathLike)):
        return repr(os.fspath(value))
    text = repr(value)
    return text if len(text) <= 40 else text[:37] + "..."


def names_call(function: _Function) -> _Function:
    """A function of the package whose `Error`s name the call made of it: the outermost
    such call, with its arguments ("Job.network('127.0.0.1:1')")."""
    name = function.__qualname__.removesuffix(".__init__")
    takes_self = "." in function.__qualname__

    @functools.wraps(function)
    def call(*arguments: Any, **keywords: Any) -> Any:
        try:
            return function(*arguments, **keywords)
        except Error as error:
            shown = arguments[1:] if takes_self else arguments
            written = [_shown(a) for a in shown]
            written += [f"{key}={_shown(value)}" for key, value in keywords.items()]
            error.call = f"{name}({', '.join(written)})"
            raise

    return call  # type: ignore[return-value]


_Class = TypeVar("_Class", bound=type)


def names_calls(cls: _Class) -> _Class:
    """The class with `names_call` on its constructor and every public method."""
    for attribute, value in list(vars(cls).items()):
        if attribute.startswith("_") and attribute != "__init__":
            continue
        if isinstance(value, classmethod):
            setattr(cls, attribute, classmethod(names_call(value.__func__)))
        elif callable(value) and not isinstance(value, (type, staticmethod)):
            setattr(cls, attribute, names_call(value))
    return cls
