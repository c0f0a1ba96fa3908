"""Reads the version block (VS_VERSIONINFO) back from a Windows program: prints its fixed file
and product versions and each string of its StringFileInfo as NAME=VALUE lines."""

import struct
import sys

FIXED_SIGNATURE = 0xFEEF04BD


def align4(offset):
    return (offset + 3) & ~3


def node(data, offset):
    """One node of the block: (key, value bytes, text flag, children's offsets range end)."""
    length, value_length, is_text = struct.unpack_from("<HHH", data, offset)
    key_end = offset + 6
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[offset + 6:key_end].decode("utf-16-le")
    value_start = align4(key_end + 2)
    value_bytes = value_length * 2 if is_text else value_length
    value = data[value_start:value_start + value_bytes]
    children = align4(value_start + value_bytes)
    return key, value, is_text, children, offset + length


def nodes(data, start, end):
    offset = start
    while offset < end:
        key, value, is_text, children, after = node(data, offset)
        yield key, value, is_text, children, after
        offset = align4(after)


def main(path):
    with open(path, "rb") as program:
        data = program.read()
    at = data.find("VS_VERSION_INFO".encode("utf-16-le"))
    if at < 6:
        sys.exit(f"{path}: no version block")
    key, value, _, children, end = node(data, at - 6)
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", value)
    if signature != FIXED_SIGNATURE:
        sys.exit(f"{path}: the version block has no fixed file information")
    for name, ms, ls in (("FILEVERSION", file_ms, file_ls),
                         ("PRODUCTVERSION", product_ms, product_ls)):
        print(f"{name}={ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}")
    for key, _, _, table_start, table_end in nodes(data, children, end):
        if key != "StringFileInfo":
            continue
        for _, _, _, strings_start, strings_end in nodes(data, table_start, table_end):
            for name, text, _, _, _ in nodes(data, strings_start, strings_end):
                print(f"{name}={text.decode('utf-16-le').rstrip(chr(0))}")


if __name__ == "__main__":
    main(sys.argv[1])
