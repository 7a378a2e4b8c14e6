"""The recorder explorer's image strips: one row of 50 cells of one size on
magenta (the image lists' transparent colour), a cell per icon index of the
explorer's file kinds, written as PNG.  Used by make_explorer_skin.py."""

import struct
import zlib

ICON_COUNT = 50
TRANSPARENT = (255, 0, 255)
OUTLINE = (40, 40, 40)

# index, shape, colour: the explorer's icons (src/explorer/thumbs/FileKinds.h).
ICONS = (
    (0, "page", (128, 128, 128)), (1, "disc", (190, 190, 200)), (2, "drive", (230, 140, 40)),
    (3, "drive", (60, 190, 80)), (4, "drive", (40, 150, 60)), (5, "drive", (50, 110, 220)),
    (7, "folder", (235, 190, 60)), (10, "page", (90, 110, 160)), (12, "computer", (40, 70, 150)),
    (19, "page", (60, 60, 60)), (26, "page", (255, 255, 255)), (29, "page", (40, 160, 70)),
    (30, "page", (40, 90, 200)), (31, "page", (230, 140, 40)), (32, "page", (140, 70, 170)),
    (33, "page", (20, 110, 60)), (34, "page", (200, 50, 50)), (35, "page", (30, 150, 150)),
    (36, "page", (210, 180, 30)), (37, "page", (220, 80, 150)), (38, "page", (40, 170, 220)),
    (40, "page", (110, 80, 200)), (41, "page", (150, 100, 50)), (42, "page", (120, 140, 40)),
    (43, "page", (70, 120, 140)), (44, "disc", (40, 160, 70)), (45, "page", (180, 120, 220)),
    (46, "page", (230, 100, 30)), (47, "page", (100, 100, 180)), (48, "missing", (200, 30, 30)),
    (49, "page", (160, 80, 40)),
)


class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.rows = [bytearray(TRANSPARENT * width) for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.rows[y][3 * x:3 * x + 3] = bytes(colour)

    def fill(self, left, top, right, bottom, colour):
        for y in range(max(0, top), min(self.height, bottom)):
            for x in range(max(0, left), min(self.width, right)):
                self.rows[y][3 * x:3 * x + 3] = bytes(colour)

    def frame(self, left, top, right, bottom, colour):
        self.fill(left, top, right, top + 1, colour)
        self.fill(left, bottom - 1, right, bottom, colour)
        self.fill(left, top, left + 1, bottom, colour)
        self.fill(right - 1, top, right, bottom, colour)

    def ellipse(self, cx, cy, r, colour, outline=None):
        for y in range(cy - r, cy + r):
            for x in range(cx - r, cx + r):
                d = (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2
                if d <= r * r:
                    edge = outline is not None and d > (r - 1) ** 2
                    self.put(x, y, outline if edge else colour)

    def line(self, x0, y0, x1, y1, width, colour):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            x = x0 + (x1 - x0) * i // steps
            y = y0 + (y1 - y0) * i // steps
            self.fill(x - width // 2, y - width // 2, x - width // 2 + width, y - width // 2 + width, colour)

    def png(self):
        raw = b"".join(b"\0" + bytes(row) for row in self.rows)
        def chunk(kind, data):
            return (struct.pack(">I", len(data)) + kind + data +
                    struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                chunk(b"IEND", b""))


def draw_icon(c, shape, colour, left, w, h):
    s = min(w, h)
    cx, cy = left + w // 2, h // 2
    if shape in ("page", "missing"):
        pw, ph = max(4, s * 3 // 4), max(5, s - max(1, s // 8))
        pl, pt = cx - pw // 2, cy - ph // 2
        c.fill(pl, pt, pl + pw, pt + ph, (200, 200, 200) if shape == "missing" else (250, 250, 250))
        if shape == "page" and colour != (255, 255, 255):
            c.fill(pl, pt + ph // 2, pl + pw, pt + ph, colour)
        c.frame(pl, pt, pl + pw, pt + ph, OUTLINE)
        if shape == "missing":
            width = max(1, s // 12)
            c.line(pl + 1, pt + 1, pl + pw - 1, pt + ph - 1, width, colour)
            c.line(pl + pw - 1, pt + 1, pl + 1, pt + ph - 1, width, colour)
    elif shape == "folder":
        fw, fh = max(6, s), max(5, s * 3 // 4)
        bl, bt = cx - fw // 2, cy - fh // 2 + fh // 5
        c.fill(bl, cy - fh // 2, bl + fw // 2, bt + 1, colour)
        c.frame(bl, cy - fh // 2, bl + fw // 2, bt + 1, OUTLINE)
        c.fill(bl, bt, bl + fw, cy - fh // 2 + fh, colour)
        c.frame(bl, bt, bl + fw, cy - fh // 2 + fh, OUTLINE)
    elif shape == "disc":
        r = max(3, s // 2 - 1)
        c.ellipse(cx, cy, r, (210, 210, 220), OUTLINE)
        c.ellipse(cx, cy, max(1, r // 3), colour, OUTLINE)
    elif shape == "drive":
        dw, dh = max(6, s), max(4, s // 2)
        bl, bt = cx - dw // 2, cy - dh // 2
        c.fill(bl, bt, bl + dw, bt + dh, (170, 170, 175))
        c.frame(bl, bt, bl + dw, bt + dh, OUTLINE)
        l = max(1, dh // 4)
        c.fill(bl + dw - 2 * l - 1, bt + dh - 2 * l - 1, bl + dw - l - 1, bt + dh - l - 1, colour)
    elif shape == "computer":
        mw, mh = max(6, s), max(4, s * 2 // 3)
        sl, st = cx - mw // 2, cy - mh // 2 - s // 8
        c.fill(sl, st, sl + mw, st + mh, colour)
        c.frame(sl, st, sl + mw, st + mh, OUTLINE)
        c.fill(cx - mw // 4, st + mh, cx + mw // 4, min(h, st + mh + s // 6 + 1), (120, 120, 120))


def icon_strip_png(width, height):
    canvas = Canvas(width * ICON_COUNT, height)
    for index, shape, colour in ICONS:
        draw_icon(canvas, shape, colour, index * width, width, height)
    return canvas.png()
