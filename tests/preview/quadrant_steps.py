"""The steps at the quadrant borders of CCD 1's tile in a mosaicview picture, in grey levels:
the largest difference between the blocks just either side of a border, over the four half
borders (each side's blocks averaged, stars clipped).

usage: quadrant_steps.py GIF"""
import sys

import numpy as np

from thumbs import decode

# CCD 1's tile (as mosaic.py places it): 250 rows of 256 blocks of 16 x 16 pixels, block row i
# from reduced rows 16 + 16 i, so the quadrant borders (row 2016, column 2048) fall between
# block rows 124 and 125 and block columns 127 and 128.
X0, Y0 = 0, 260
W = 8  # blocks either side of a border


def side(a):
    m = np.median(a)
    return a[np.abs(a - m) <= 6].mean()


def main():
    tile = decode(sys.argv[1])[::-1][Y0 + 1:Y0 + 251, X0:X0 + 256].astype(np.float64)
    steps = []
    for rows in (slice(0, 125), slice(125, 250)):  # the column border in each half
        steps.append(side(tile[rows, 128:128 + W]) - side(tile[rows, 128 - W:128]))
    for cols in (slice(0, 128), slice(128, 256)):  # the row border in each half
        steps.append(side(tile[125:125 + W, cols]) - side(tile[125 - W:125, cols]))
    print('%.2f' % max(abs(s) for s in steps))


main()
