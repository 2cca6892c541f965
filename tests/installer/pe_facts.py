"""What a Windows program's file says of itself: its subsystem (window or console program) and
its version block, read from the PE headers and the resource section."""
import struct

SUBSYSTEM_WINDOWS_GUI = 2
SUBSYSTEM_WINDOWS_CUI = 3
RT_VERSION = 16


class Pe:
    def __init__(self, path):
        self.data = open(path, "rb").read()
        data = self.data
        if data[:2] != b"MZ":
            raise ValueError(f"{path}: not a Windows program")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError(f"{path}: no PE header")
        sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
        optional = pe + 24
        magic = struct.unpack_from("<H", data, optional)[0]
        self.subsystem = struct.unpack_from("<H", data, optional + 68)[0]
        directories = optional + (112 if magic == 0x20B else 96)
        self.resource_rva = struct.unpack_from("<I", data, directories + 2 * 8)[0]
        self.sections = []
        for i in range(sections):
            at = optional + optional_size + 40 * i
            size, rva, raw_size, raw = struct.unpack_from("<IIII", data, at + 8)
            self.sections.append((rva, max(size, raw_size), raw))

    def offset(self, rva):
        for start, size, raw in self.sections:
            if start <= rva < start + size:
                return raw + rva - start
        raise ValueError(f"address {rva:#x} lies in no section")

    def resource(self, type_id):
        """The data of the first resource of the type (any name, any language), or None."""
        if not self.resource_rva:
            return None
        root = self.offset(self.resource_rva)
        entry = self._entry(root, root, type_id)
        while entry is not None and entry & 0x80000000:
            entry = self._entry(root, root + (entry & 0x7FFFFFFF), None)
        if entry is None:
            return None
        rva, size = struct.unpack_from("<II", self.data, root + entry)
        return self.data[self.offset(rva):self.offset(rva) + size]

    def _entry(self, root, directory, wanted):
        named, numbered = struct.unpack_from("<HH", self.data, directory + 12)
        for i in range(named + numbered):
            name, target = struct.unpack_from("<II", self.data, directory + 16 + 8 * i)
            if wanted is None or name == wanted:
                return target
        return None


def _node(block, at):
    """One node of a version block: its key, its value and where its children lie."""
    length, value_length, kind = struct.unpack_from("<HHH", block, at)
    end_of_key = at + 6
    while block[end_of_key:end_of_key + 2] != b"\0\0":
        end_of_key += 2
    key = block[at + 6:end_of_key].decode("utf-16-le")
    value_at = (end_of_key + 2 + 3) & ~3
    value_size = value_length * 2 if kind == 1 else value_length
    value = block[value_at:value_at + value_size]
    return key, value, kind, (value_at + value_size + 3) & ~3, at + length


def _children(block, start, end):
    at = start
    while at < end:
        key, value, kind, first, after = _node(block, at)
        yield key, value, kind, first, after
        at = (after + 3) & ~3


def version_block(path):
    """The file version numbers and the text entries of the first string table, or None."""
    block = Pe(path).resource(RT_VERSION)
    if block is None:
        return None
    key, fixed, _, first, end = _node(block, 0)
    ms, ls = struct.unpack_from("<II", fixed, 8)
    numbers = (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
    strings = {}
    for key, _, _, table_start, table_end in _children(block, first, end):
        if key != "StringFileInfo":
            continue
        for _, _, _, entries_start, entries_end in _children(block, table_start, table_end):
            for name, value, _, _, _ in _children(block, entries_start, entries_end):
                strings[name] = value.decode("utf-16-le").rstrip("\0")
            break
    return numbers, strings
