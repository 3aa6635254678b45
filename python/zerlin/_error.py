"""zerlin.Error: a failed operation, with the library's failure record."""

from __future__ import annotations

from typing import Any, Dict, Optional


class Error(Exception):
    """An operation of zerlin that failed.

    Attributes:
        operation: the operation that failed ("open", "save", "set_regions", ...).
        file: the disc, image or file it was about, or None.
        reason: what went wrong, in a sentence.
        messages: what the library reported while the operation ran ("" when nothing).
        cause: why a file's load or save failed ("open", "read", "truncated", "start",
            "contents", "kind", "out_of_memory", "create", "write", "layout", "not_image",
            "no_video_ts", "image_cut", "no_images", "not_folder", "identifier", "refused",
            "other"), or None when none failed.
        table: the table that was refused ("VTS_PGCIT"), or None.
        field: the field at fault ("VTS_PGCIT_SA"), or None.
        sector: the refused table's start sector (0 when none).
        claimed: the bytes the table claims (0 when none).
        held: the bytes of the file from the table's first byte to its end.
        file_size: the bytes of the whole file.
        path: the file, folder or image the failure is about, or None.
        system_reason: the system's words for the call that failed ("No such file or
            directory"), or the library's own for what it found, or None.
    """

    def __init__(self, operation: str, file: Optional[str], reason: str, messages: str = "",
                 record: Optional[Dict[str, Any]] = None) -> None:
        record = record or {}
        self.operation = operation
        self.file = file
        self.reason = reason
        self.messages = messages
        self.cause: Optional[str] = record.get("cause")
        self.table: Optional[str] = record.get("table")
        self.field: Optional[str] = record.get("field")
        self.sector: int = record.get("sector", 0)
        self.claimed: int = record.get("claimed", 0)
        self.held: int = record.get("held", 0)
        self.file_size: int = record.get("file_size", 0)
        self.path: Optional[str] = record.get("path")
        self.system_reason: Optional[str] = record.get("system_reason")
        where = f" {file}" if file else ""
        super().__init__(f"{operation}{where}: {reason}")
