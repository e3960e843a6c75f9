#!/usr/bin/env python3
"""Draws the chat's placeholder pictures (faces, send button, new-message
hint box and arrow) into resources/chat. Run again to regenerate them."""
import math, os, struct, zlib

OUT = os.path.join(os.path.dirname(__file__), '..', 'resources', 'chat')


def png(path, w, h, pixel):
    rows = b''
    for y in range(h):
        rows += b'\0' + b''.join(bytes(pixel(x, y)) for x in range(w))
    def chunk(tag, data):
        c = struct.pack('>I', len(data)) + tag + data
        return c + struct.pack('>I', zlib.crc32(tag + data) & 0xffffffff)
    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0))
    data += chunk(b'IDAT', zlib.compress(rows, 9)) + chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(data)


def face(n):
    hue = (n * 37) % 360
    r, g, b = [int(255 * (0.6 + 0.4 * math.cos(math.radians(hue + off)))) for off in (0, 120, 240)]
    def px(x, y):
        dx, dy = x - 11.5, y - 11.5
        d = math.hypot(dx, dy)
        if d > 11.5:
            return (0, 0, 0, 0)
        # eyes and a mouth whose width grows with the face number
        if (abs(dx + 4) < 1.5 or abs(dx - 4) < 1.5) and abs(dy + 3) < 1.5:
            return (40, 40, 40, 255)
        if 4 <= dy <= 6 and abs(dx) <= 2 + n % 6:
            return (40, 40, 40, 255)
        return (r, g, b, 255)
    png(os.path.join(OUT, 'faces', 'em_%d.png' % n), 24, 24, px)


def send(x, y):
    # a paper plane: a light triangle on a transparent 30x30 field
    if 6 <= x <= 24 and abs(y - 15) <= (24 - x) * 0.45:
        return (250, 84, 84, 255)
    return (0, 0, 0, 0)


def message_box(x, y):
    r = 6
    cx = min(max(x, r), 79 - r)
    cy = min(max(y, r), 23 - r)
    if math.hypot(x - cx, y - cy) > r:
        return (0, 0, 0, 0)
    return (74, 130, 247, 230)


def arrow(x, y):
    # a small down arrow, 12x16
    if 4 <= x <= 7 and y <= 9:
        return (255, 255, 255, 255)
    if y >= 9 and abs(x - 5.5) <= 15 - y:
        return (255, 255, 255, 255)
    return (0, 0, 0, 0)


for n in range(1, 20):
    face(n)
png(os.path.join(OUT, 'send.png'), 30, 30, send)
png(os.path.join(OUT, 'messageBox.png'), 80, 24, message_box)
png(os.path.join(OUT, 'arrow.png'), 12, 16, arrow)
