"""The printer's replies to the host queries as plain values."""

from __future__ import annotations

from dataclasses import dataclass, fields

from . import raw

# The conditions that keep a printer from printing, in the order `reasons` lists them.
_REASONS = ("paper_out", "ribbon_out", "head_up", "paused")


@dataclass(frozen=True)
class PrinterStatus:
    """The printer's host status ("~HS"): `ready` when no condition keeps it from printing,
    `reasons` the names of those that do (``"paper_out"``, ``"ribbon_out"``,
    ``"head_up"``, ``"paused"``), then every field of its reply but the password, which is
    left out. Flags are ``bool``, counts and settings ``int``."""

    ready: bool
    reasons: tuple[str, ...]
    paper_out: bool
    paused: bool
    head_up: bool
    ribbon_out: bool
    buffer_full: bool
    diagnostic_mode: bool
    partial_format: bool
    corrupt_memory: bool
    under_temperature: bool
    over_temperature: bool
    thermal_transfer: bool
    label_waiting: bool
    format_while_printing: bool
    static_memory_installed: bool
    communication_settings: int
    label_length: int
    formats_in_buffer: int
    function_settings: int
    print_mode: int
    print_width_mode: int
    labels_remaining: int
    graphics_stored: int

    @classmethod
    def from_reply(cls, reply: raw.PrinterStatus) -> PrinterStatus:
        """The status from the C structure ``marlix_query_status`` fills."""
        values: dict[str, object] = {}
        for field in fields(cls):
            if field.name in ("ready", "reasons"):
                continue
            value = int(getattr(reply, field.name))
            values[field.name] = bool(value) if field.type in ("bool", bool) else value
        reasons = tuple(name for name in _REASONS if values[name])
        return cls(ready=not reasons, reasons=reasons, **values)  # type: ignore[arg-type]
