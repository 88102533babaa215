#!/usr/bin/env python3
"""Checks screenshots by image statistics: png_check.py FILE.png 'EXPRESSION' ... [OTHER.png 'EXPRESSION' ...]

An argument ending in .png picks the picture the expressions after it read. Each expression is
Python over these helpers, regions in pixels from the top-left (x0, y0, x1, y1); every helper
takes f='OTHER.png' to read another picture (to compare two frames):
  mean(x0, y0, x1, y1)        mean luminance 0..255
  std(x0, y0, x1, y1)         its standard deviation (flat colour ~0, busy UI high)
  share(x0, y0, x1, y1, lo, hi)  share of pixels with luminance in lo..hi
  rgb(x0, y0, x1, y1)         mean (r, g, b)
  size()                      the picture's (width, height)
Prints every value it computed and exits 1 when an expression is false.
"""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG file")
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if zlib.crc32(kind + body) != struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])[0]:
            sys.exit(f"{path}: bad CRC in {kind}")
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour != 2:
                sys.exit(f"{path}: expected 8-bit RGB")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 3
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 3] if i >= 3 else 0
            b = prev[i]
            c = prev[i - 3] if i >= 3 else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, rows


def main():
    if len(sys.argv) < 3 or not sys.argv[1].endswith(".png"):
        sys.exit(__doc__)
    pictures = {}
    current = [sys.argv[1]]

    def picture(f):
        if f not in pictures:
            pictures[f] = read_png(f)
        return pictures[f]

    def pixels(x0, y0, x1, y1, f=None, step=2):
        width, height, rows = picture(f or current[0])
        for y in range(max(0, y0), min(height, y1), step):
            row = rows[y]
            for x in range(max(0, x0), min(width, x1), step):
                yield row[3 * x], row[3 * x + 1], row[3 * x + 2]

    def lum(p):
        return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]

    def mean(*r, f=None):
        v = [lum(p) for p in pixels(*r, f=f)]
        return sum(v) / max(1, len(v))

    def std(*r, f=None):
        v = [lum(p) for p in pixels(*r, f=f)]
        m = sum(v) / max(1, len(v))
        return (sum((x - m) ** 2 for x in v) / max(1, len(v))) ** 0.5

    def share(x0, y0, x1, y1, lo, hi, f=None):
        v = [lum(p) for p in pixels(x0, y0, x1, y1, f=f)]
        return sum(1 for x in v if lo <= x <= hi) / max(1, len(v))

    def rgb(*r, f=None):
        v = list(pixels(*r, f=f))
        n = max(1, len(v))
        return tuple(sum(p[i] for p in v) / n for i in range(3))

    seen = []

    def logged(name, fn):
        def call(*args, f=None):
            value = fn(*args, f=f)
            shown = tuple(round(x, 1) for x in value) if isinstance(value, tuple) else round(value, 3)
            seen.append(f"{name}{args}{' of ' + f if f else ''} = {shown}")
            return value
        return call

    def size(f=None):
        width, height, _ = picture(f or current[0])
        return (width, height)

    names = {"size": size, "mean": logged("mean", mean), "std": logged("std", std), "share": logged("share", share),
             "rgb": logged("rgb", rgb)}
    failed = 0
    for expression in sys.argv[2:]:
        if expression.endswith(".png"):
            current[0] = expression
            print(expression)
            continue
        seen.clear()
        ok = eval(expression, {"__builtins__": {"abs": abs, "min": min, "max": max}}, names)
        if not isinstance(ok, bool):
            seen.append(f"= {ok}")
        print(f"{'ok  ' if ok else 'FAIL'} {expression}    [{'; '.join(seen)}]")
        failed += not ok
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
