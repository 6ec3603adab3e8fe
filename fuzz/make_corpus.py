#!/usr/bin/env python3
"""Writes the seed inputs of fuzz/corpus in the step format that EngineFuzz.cpp reads."""
import os
import struct

NONE, STOP, RESET, CLOSE, FIND, TICK = 0, 1, 2, 3, 4, 5
SPELL, SHORT, STATS, TEXT, GRAYED = 1, 2, 4, 8, 16


def load(data, action=NONE, at=0):
    return bytes([0, action]) + struct.pack('<HH', at, len(data)) + data


def failed_load(folder=False):
    return bytes([1, 1 if folder else 0])


def search(word, options=STATS | TEXT, action=NONE, at=0):
    return bytes([2, options, action]) + struct.pack('<H', at) + bytes([len(word)]) + word


WORD_CHARS = ['a', 'b', 'c', 'd', 'e', 'a', 'b', 'A', "'", '\u00e9']
TEXT_CHARS = ['a', 'b', 'c', 'd', 'e', 'E', '?', ' ', '-', '\u00e9']
MAX_WORDS, MIN_LENGTH, CONTAINS, LIMIT = 1, 4, 16, 32


def phrases(lines, text, options=0, limit=1, contains='', line_end=0):
    """A phrase search on a list of its own; lines and text in the fuzz target's alphabets."""
    data = bytes([6, options])
    if options & LIMIT:
        data += bytes([limit - 1])
    data += bytes([len(lines)])
    for line in lines:
        data += bytes([len(line) - 1] + [WORD_CHARS.index(c) for c in line] + [line_end])
    data += bytes([len(text)] + [TEXT_CHARS.index(c) for c in text])
    if options & CONTAINS:
        data += bytes([len(contains) - 1] + ['abcde'.index(c) for c in contains])
    return data


def words(*ws, sep=b'\r\n'):
    return sep.join(w.encode() if isinstance(w, str) else w for w in ws)


letters = 'abcdefghijklmnopqrstuvwxyz'
every_letter = [c + 'x' for c in letters]
tea_list = sorted(every_letter + ['ate', 'eat', 'eta', 'tae', 'tea', 'tee', 'at', 'et', 'ta'])
many = ['%s%s%s' % (a, b, c) for a in 'aet' for b in 'aet' for c in 'aetz']
lines_250 = ['%s%03d' % (letters[i // 10], i) for i in range(250)]

seeds = {
    'tea-spell': load(words(*tea_list)) + search(b'tea', SPELL | STATS | TEXT),
    'tea-spell-shorter': load(words(*tea_list)) + search(b'tea', SPELL | SHORT | STATS | TEXT),
    'line-endings': load(b'\r\nbat\rcat\n\nant\r\n\r\rdog\n\rTea\n9z\r\neat') + search(b'tabc', SPELL | SHORT | STATS),
    'utf8-list': load(words('\u00e9t\u00e9', 't\u00e9', '\u00e9', 'caf\u00e9', sep=b'\n') + b'\n\xff\xfe') +
                 search('t\u00e9\u00e9'.encode(), SPELL | SHORT | GRAYED | STATS | TEXT),
    'stop-load': load(words(*lines_250), STOP, 2) + search(b'abc', SPELL | SHORT | STATS | TEXT),
    'reset-load': search(b'abc') + load(words(*lines_250, sep=b'\n'), RESET, 1),
    'close-load': load(words(*lines_250, sep=b'\r'), CLOSE, 1) + search(b'ab') + load(b'ab'),
    'failed-loads': load(words(*tea_list)) + failed_load() + failed_load(True) + search(b'tea', SPELL | STATS),
    'empty-and-nul': load(words(*tea_list)) + load(b'') + load(b'\n\r\n\r') + load(b'ab\x00c\nbe') +
                     search(b'abce', SPELL | SHORT | STATS | TEXT),
    'abc': search(b'abc'),
    'abcd-shorter-stop': search(b'abcd', SHORT | STATS | TEXT, STOP, 3),
    'abcde-reset': search(b'abcde', SHORT | TEXT, RESET, 7),
    'abcdef-close': search(b'abcdef', SHORT | STATS | TEXT, CLOSE, 100) + search(b'ab'),
    'aab-find-again': search(b'aab', TEXT | STATS, FIND, 2),
    'tick': search(b'abcdef', STATS | TEXT, TICK, 300),
    'utf8-input': search('\u00e9t\u00e9\U0001f600'.encode() + b'\xc3', SHORT | TEXT),
    'spell-stop': load(words(*many)) + search(b'taetae', SPELL | SHORT | STATS | TEXT, STOP, 2),
    'spell-reset': load(words(*many)) + search(b'aette', SPELL | STATS | TEXT, RESET, 1),
    'spell-close': load(words(*many)) + search(b'aettez', SPELL | SHORT | STATS | TEXT, CLOSE, 3),
    'long-input': search(b'abcdefghijklmno', SPELL | SHORT) + search(b'abcdefghijklmno', SHORT, STOP, 50),
    'phrases': phrases(['a', 'ab', 'ba', 'b', 'abc', 'c', 'cab', "d'e", 'A', 'bad', 'dab'], 'a-b Eab d'),
    'phrases-blanks': phrases(['bad', 'dab', 'ad', 'a', 'e', 'bee', 'ebb'], 'b?d?', MAX_WORDS * 3, 1, '', 1),
    'phrases-options': phrases(['ab', 'abc', 'ca', 'bc', 'a', 'b', 'c', 'cc'], 'abcabc',
                               MAX_WORDS * 2 | MIN_LENGTH | CONTAINS | LIMIT, 4, 'ab', 2),
    'phrases-accents': phrases(['\u00e9', 'a\u00e9', '\u00e9a', 'ee', 'e'], '\u00e9\u00e9 E e?', LIMIT, 2),
}

out = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'corpus')
os.makedirs(out, exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(out, name), 'wb') as f:
        f.write(data)
