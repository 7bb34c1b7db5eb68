"""Checks the characters drawn by plotext_caption_gif against PIL.

check_caption.py GIF OUTLINE_FONT X24,Y24 X48,Y48 CODE...

The GIF is decoded by PIL; each GB2312 code is turned into its character by
Python's codec and rendered by PIL from the outline font at 24 and 48 pixels
without grey levels. The ink of each drawn cell must have the same shape as
PIL's and lie where the font files put it (advance centred in the cell,
baseline 5/6 down), give or take one pixel: PIL places a glyph by its rounded
metrics, FreeType by the bitmap it renders.
"""
import sys

from PIL import Image, ImageDraw, ImageFont


def ink(pixels):
    """Shape (points relative to its box's top left) and the box's corner."""
    pts = [(x, y) for (x, y), v in pixels.items() if v]
    if not pts:
        return frozenset(), None
    x0, y0 = min(p[0] for p in pts), min(p[1] for p in pts)
    return frozenset((x - x0, y - y0) for x, y in pts), (x0, y0)


def rendered(font, ch, n):
    """PIL's glyph of ch and where the font files' layout puts its ink box."""
    img = Image.new("1", (4 * n, 4 * n), 0)
    draw = ImageDraw.Draw(img)
    draw.fontmode = "1"
    draw.text((2 * n, 2 * n), ch, font=font, fill=1, anchor="ls")
    px = img.load()
    shape, corner = ink({(x, y): px[x, y] for x in range(4 * n) for y in range(4 * n)})
    if corner is None:
        return shape, None
    w = max(p[0] for p in shape) + 1
    h = max(p[1] for p in shape) + 1
    adv = round(font.getlength(ch, mode="1") * 64)
    left = (n * 64 - adv + 64) // 128 + corner[0] - 2 * n
    top = 5 * n // 6 + corner[1] - 2 * n
    return shape, (max(0, min(left, n - w)), max(0, min(top, n - h)))


def main():
    gif, outline = sys.argv[1], sys.argv[2]
    origins = {24: tuple(map(int, sys.argv[3].split(","))), 48: tuple(map(int, sys.argv[4].split(",")))}
    codes = [int(c) for c in sys.argv[5:]]
    pic = Image.open(gif)
    px = pic.load()
    height = pic.size[1] - 39  # the device's picture inside its 19-pixel margins
    failures = []
    for n in (24, 48):
        font = ImageFont.truetype(outline, n, index=0)
        x0, y0 = origins[n]
        for k, code in enumerate(codes):
            ch = bytes([0xA0 + code // 100, 0xA0 + code % 100]).decode("gb2312")
            # Font pixel (i, r) from 0, row 0 at the top, of character k.
            drawn = {}
            for r in range(n):
                for i in range(n):
                    x, y = x0 + (n + 1) * k + i, y0 + n - 1 - r
                    drawn[(i, r)] = px[19 + x, height + 19 - y] != 0
            shape, corner = ink(drawn)
            want, where = rendered(font, ch, n)
            if not want:
                failures.append(f"{n} {code} {ch}: PIL draws nothing")
            elif shape != want:
                failures.append(f"{n} {code} {ch}: {len(shape ^ want)} pixels differ from PIL's glyph")
            elif abs(corner[0] - where[0]) > 1 or abs(corner[1] - where[1]) > 1:
                failures.append(f"{n} {code} {ch}: at {corner}, PIL's layout puts it at {where}")
    for f in failures:
        print(f)
    print(f"{2 * len(codes) - len(failures)} of {2 * len(codes)} characters as PIL renders them")
    sys.exit(1 if failures else 0)


main()
