#!/usr/bin/env python3
"""What Windows and its tools read of each exe handed out: every resource
tagged Japanese (0x0411), as its texts are; a version block carrying the
project's version in a Japanese string table; and no debug sections left in.
Usage: pe_resources.py VERSION EXE..."""
import struct
import sys

JAPANESE = 0x0411
RT_VERSION = 16


def sections(data):
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("not a PE file")
    _, count, _, symbols_at, symbols, optional_size, _ = struct.unpack_from("<HHIIIHH", data, pe + 4)
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (112 if magic == 0x20B else 96)
    resource_rva = struct.unpack_from("<II", data, directories + 2 * 8)[0]
    table = optional + optional_size
    found = []
    for i in range(count):
        raw = data[table + 40 * i:table + 40 * i + 40]
        name = raw[:8].rstrip(b"\0").decode("latin-1")
        size, rva, raw_size, raw_at = struct.unpack_from("<IIII", raw, 8)
        found.append((name, rva, max(size, raw_size), raw_at))
    return found, resource_rva, symbols_at, symbols


def resources(data, found, resource_rva):
    def at(rva):
        for _, start, size, raw_at in found:
            if start <= rva < start + size:
                return raw_at + rva - start
        raise ValueError("address %x outside every section" % rva)

    base = at(resource_rva)

    def entries(offset):
        named, numbered = struct.unpack_from("<HH", data, base + offset + 12)
        for i in range(named + numbered):
            ident, target = struct.unpack_from("<II", data, base + offset + 16 + 8 * i)
            yield ident, target

    out = []
    for rtype, t in entries(0):
        for name, n in entries(t & 0x7FFFFFFF):
            for lang, leaf in entries(n & 0x7FFFFFFF):
                rva, size = struct.unpack_from("<II", data, base + leaf)
                out.append((rtype, name, lang, data[at(rva):at(rva) + size]))
    return out


def string_value(body, key):
    """A value of the string table: its key, NUL, padding to four bytes."""
    at = body.find((key + "\0").encode("utf-16-le"))
    if at < 0:
        return None
    at += 2 * (len(key) + 1)
    at += (4 - at % 4) % 4
    end = body.find(b"\0\0", at)
    while end >= 0 and (end - at) % 2:
        end = body.find(b"\0\0", end + 1)
    return body[at:end].decode("utf-16-le")


def check(path, version):
    failures = []
    data = open(path, "rb").read()
    found, resource_rva, symbols_at, symbols = sections(data)
    debug = [name for name, *_ in found if name.startswith(".debug") or name.startswith("/")]
    if debug or symbols_at or symbols:
        failures.append("not stripped: sections %s, %d symbols" % (debug, symbols))
    if not resource_rva:
        return failures + ["no resources"]
    listed = resources(data, found, resource_rva)
    for rtype, name, lang, _ in listed:
        if lang != JAPANESE:
            failures.append("resource type %d id %d is tagged 0x%04X" % (rtype, name, lang))
    blocks = [body for rtype, _, _, body in listed if rtype == RT_VERSION]
    if len(blocks) != 1:
        failures.append("%d version blocks" % len(blocks))
    else:
        body = blocks[0]
        major, minor = version.split(".")
        fixed = body.find(struct.pack("<I", 0xFEEF04BD))
        if fixed < 0:
            failures.append("version block without its fixed part")
        else:
            ms, ls = struct.unpack_from("<II", body, fixed + 8)
            if (ms, ls) != ((int(major) << 16) | int(minor), 0):
                failures.append("file version %d.%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF))
        if "041103A4".encode("utf-16-le") not in body:
            failures.append("version block without the Japanese string table 041103A4")
        for key in ("FileVersion", "ProductVersion"):
            if string_value(body, key) != version:
                failures.append("%s is %r" % (key, string_value(body, key)))
    return failures


def main():
    version, paths = sys.argv[1], sys.argv[2:]
    failed = False
    for path in paths:
        failures = check(path, version)
        for failure in failures:
            print("FAIL: %s: %s" % (path, failure))
        failed |= bool(failures)
        if not failures:
            print("ok: %s" % path)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
