#!/usr/bin/env python3
"""Writes a word list out of letter order for bench/window/peak_memory.sh: random lowercase words
of 1 to 8 letters, one a line, in no order, until the file holds BYTES bytes (default 200 MB).

    bench/window/make_shuffled_list.py shuffled-200MB.txt [BYTES]
"""
import random
import sys

path = sys.argv[1]
limit = int(sys.argv[2]) if len(sys.argv) > 2 else 200_000_000
random.seed(5)
letters = "abcdefghijklmnopqrstuvwxyz"
with open(path, "w") as out:
    total = 0
    words = []
    while total < limit:
        word = "".join(random.choice(letters) for _ in range(random.randint(1, 8)))
        words.append(word)
        total += len(word) + 1
        if len(words) >= 100_000:
            out.write("\n".join(words) + "\n")
            words = []
    if words:
        out.write("\n".join(words) + "\n")
