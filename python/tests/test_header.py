"""The package follows the header: every function's prototype, every named value and the
structures' layouts are read from include/marlix/marlix.h and compared."""

from __future__ import annotations

import ctypes
import re
from ctypes import POINTER, c_char, c_char_p, c_int, c_int32, c_size_t, c_ubyte, c_uint
from ctypes import c_uint32, c_uint64, c_void_p

import marlix
from marlix import raw

from conftest import HEADER

# The ctypes types a C type may take. A data pointer the function only reads takes a
# read-only buffer; one it may write into takes a writable buffer, or a read-only one where
# the header says the data is only read (the packed DIB).
C_TYPES = {
    "void": (None,),
    "int": (c_int,),
    "unsigned": (c_uint,),
    "unsigned int": (c_uint,),
    "uint32_t": (c_uint32,),
    "size_t": (c_size_t,),
    "char": (c_char,),
    "const char*": (raw.Text,),
    "const void*": (raw.Buffer,),
    "const uint32_t*": (raw.Buffer,),
    "char*": (raw.WritableBuffer,),
    "unsigned char*": (raw.WritableBuffer, raw.Buffer),
    "void*": (c_void_p,),
    "int*": (POINTER(c_int),),
    "uint32_t*": (POINTER(c_uint32),),
    "uint64_t*": (POINTER(c_uint64),),
    "size_t*": (POINTER(c_size_t),),
    "marlix_message_handler": (raw.MessageHandler,),
    "marlix_dc*": (raw.Dc,),
    "marlix_bitmap*": (raw.Bitmap,),
    "marlix_job*": (raw.JobHandle,),
    "marlix_logfont*": (POINTER(raw.LogFont),),
    "struct marlix_printer_status*": (POINTER(raw.PrinterStatus),),
    "struct marlix_printer_info*": (POINTER(raw.PrinterInfo),),
    "struct marlix_error*": (POINTER(raw.ErrorRecord),),
}

FIELD_TYPES = {"int": c_int, "int32_t": c_int32, "unsigned char": c_ubyte, "char": c_char,
               "const char*": c_char_p}

ENUMS = {
    "MARLIX_SELECTION_": marlix.Selection, "MARLIX_PORT_": marlix.PortType,
    "MARLIX_TRACE_": marlix.TraceDetail,
    "MARLIX_MESSAGE_": marlix.MessageStyle, "MARLIX_ORIENTATION_": marlix.Orientation,
    "MARLIX_BARCODE_": marlix.Symbology, "MARLIX_MEMORY_": marlix.MemoryMode,
    "MARLIX_STORAGE_": marlix.Storage, "MARLIX_ROTATE_": marlix.Rotation,
    "MARLIX_PICTURE_": marlix.PictureConversion, "MARLIX_SPIN_": marlix.Spin,
    "MARLIX_UNICODE_": marlix.UnicodeEncoding, "MARLIX_FIELD_ENCODING_": marlix.FieldEncoding,
    "MARLIX_QR_MODEL_": marlix.QRModel, "MARLIX_QR_LEVEL_": marlix.QRLevel,
    "MARLIX_QR_INPUT_": marlix.QRInput, "MARLIX_CHINESE_": marlix.ChineseFont,
}
RESULT_TYPES = {**C_TYPES, "const char*": (c_char_p,)}  # a result comes back as bytes
NOT_ENUMS = {"MARLIX_VERSION_MAJOR", "MARLIX_VERSION_MINOR", "MARLIX_VERSION_PATCH"}


def header_code() -> str:
    """The header without comments and preprocessor lines other than value macros."""
    return re.sub(r"/\*.*?\*/", " ", HEADER.read_text(), flags=re.S)


def c_type(text: str) -> str:
    return re.sub(r"\s*\*", "*", " ".join(text.split()))


def declarations(names: bool = False) -> dict[str, tuple[str, list[str]]]:
    """Every exported function: its result type and its parameters' types (or names)."""
    found = {}
    code = "\n".join(line for line in header_code().splitlines()
                     if not line.lstrip().startswith("#"))
    for result_and_name, parameters in re.findall(r"MARLIX_API\s+([^;()]+?)\s*\(([^)]*)\)\s*;",
                                                  code):
        result, function = re.fullmatch(r"(.*?\W)\s*(\w+)", result_and_name).groups()
        parts = [re.fullmatch(r"(.*?\W)\s*(\w+)", parameter.strip()).groups()
                 for parameter in parameters.split(",") if parameter.strip() not in ("", "void")]
        types = [name if names else c_type(kind) for kind, name in parts]
        found[function] = (c_type(result), types)
    return found


def test_every_function_has_its_prototype():
    header = declarations()
    assert len(header) > 70
    assert sorted(raw.PROTOTYPES) == sorted(header)
    for name, (result, parameters) in header.items():
        declared_result, declared_arguments = raw.PROTOTYPES[name]
        assert declared_result in RESULT_TYPES[result], f"{name} returns {result}"
        assert len(declared_arguments) == len(parameters), name
        for position, (declared, parameter) in enumerate(zip(declared_arguments, parameters)):
            assert declared in C_TYPES[parameter], f"{name} argument {position + 1}: {parameter}"
        function = getattr(raw, name)
        assert function.argtypes == declared_arguments and function.restype is declared_result


def test_every_function_names_its_arguments_as_the_header_does():
    header = declarations(names=True)
    assert sorted(raw.ARGUMENTS) == sorted(header)
    for name, (_, parameters) in header.items():
        assert raw.ARGUMENTS[name].split() == parameters, name


def test_the_cpp_function_is_reached_under_its_plain_name():
    assert raw.Vx_Get_Graphic_ColorBMP_Mem.__name__.startswith("_Z27Vx_Get_Graphic_ColorBMP_Mem")


def test_every_named_value_has_its_enumeration_member():
    macros = re.findall(r"^#define (MARLIX_\w+) (\d+|'.')", header_code(), re.M)
    assert len(macros) > 70
    for macro, value in macros:
        if macro in NOT_ENUMS:
            continue
        prefix = max((p for p in ENUMS if macro.startswith(p)), key=len, default=None)
        assert prefix, f"{macro} has no enumeration"
        enum, suffix = ENUMS[prefix], macro[len(prefix):]
        expected = value[1] if value.startswith("'") else int(value)
        assert expected in [member.value for member in enum], macro
        if suffix.isidentifier():
            assert enum[suffix].value == expected, macro
    # and no member without its macro
    assert sum(len(enum) for enum in ENUMS.values()) == len(macros) - len(NOT_ENUMS)


def structure_fields(name: str) -> list[tuple[str, object]]:
    body = re.search(r"struct " + name + r"\s*\{(.*?)\}", header_code(), re.S).group(1)
    fields = []
    for type_name, field, length in re.findall(r"([\w ]+?\**)\s*\b(\w+)(?:\[(\d+)\])?;", body):
        ctype = FIELD_TYPES[c_type(type_name)]
        fields.append((field, ctype * int(length) if length else ctype))
    return fields


def test_structures_have_the_headers_layout():
    for name, structure in (("marlix_printer_status", raw.PrinterStatus),
                            ("marlix_printer_info", raw.PrinterInfo),
                            ("marlix_logfont", raw.LogFont),
                            ("marlix_error", raw.ErrorRecord)):
        header = structure_fields(name)
        declared = structure._fields_
        assert [field for field, _ in declared] == [field for field, _ in header], name
        for (field, ours), (_, theirs) in zip(declared, header):
            same = (ours is theirs or (issubclass(ours, ctypes.Array) and
                                       (ours._type_, ours._length_) ==
                                       (theirs._type_, theirs._length_)))
            assert same, f"{name}.{field}"
    assert ctypes.sizeof(raw.LogFont) == 60
