#!/usr/bin/python3
"""Where a colour shows in a picture of the window: prints "x y", the middle
of the largest patch of exactly that colour, or nothing when there is none.
The end-to-end scripts find the picker's picture this way instead of
trusting fixed coordinates of a layout that may change.

Usage: find_colour.py <picture> <rrggbb>
"""
import subprocess
import sys

import numpy


def longest_run(flags):
    """The first and last index of the longest run of true flags."""
    best = (0, -1)
    start = None
    for index, flag in enumerate(list(flags) + [False]):
        if flag and start is None:
            start = index
        elif not flag and start is not None:
            if index - 1 - start > best[1] - best[0]:
                best = (start, index - 1)
            start = None
    return best


def main():
    picture, colour = sys.argv[1], sys.argv[2].lstrip("#")
    size = subprocess.run(["identify", "-format", "%w %h", picture], check=True, capture_output=True, text=True)
    width, height = map(int, size.stdout.split())
    raw = subprocess.run(["convert", picture, "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
    pixels = numpy.frombuffer(raw, dtype=numpy.uint8).reshape(height, width, 3)
    wanted = numpy.array([int(colour[k:k + 2], 16) for k in (0, 2, 4)], dtype=numpy.uint8)
    mask = numpy.all(pixels == wanted, axis=2)
    if not mask.any():
        return
    # The patch's columns hold many pixels of the colour; text and thin
    # lines elsewhere hold few. Its rows are then counted within those
    # columns only.
    columns = mask.sum(axis=0)
    left, right = longest_run(columns >= columns.max() / 2)
    rows = mask[:, left:right + 1].sum(axis=1)
    top, bottom = longest_run(rows >= rows.max() / 2)
    print((left + right + 1) // 2, (top + bottom + 1) // 2)


if __name__ == "__main__":
    main()
