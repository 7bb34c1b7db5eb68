"""The median grey of each CCD's tile in a mosaicview picture, CCDs 1 to 4 on one line.

usage: tile_greys.py GIF"""
import sys

import numpy as np

from thumbs import decode

TILES = {1: (0, 260), 2: (0, 0), 3: (274, 260), 4: (274, 0)}  # as mosaic.py places them


def main():
    got = decode(sys.argv[1])[::-1]
    print(' '.join('%g' % np.median(got[y0 + 1:y0 + 251, x0:x0 + 256]) for x0, y0 in TILES.values()))


main()
