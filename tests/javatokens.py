#!/usr/bin/env python3
"""tests/javatokens.py: the tokens of Java source, comments and white space left
out, to hold a converted file to its source: a conversion that keeps the program
keeps its tokens.

    python3 tests/javatokens.py SOURCE CONVERTED    # status 0 when the tokens agree

Both files are read as Shift-JIS. The reading follows the Java lexer where it
matters for that comparison: line and block comments (a block comment ends at the
first "*/"), string and character literals with any escape after a backslash,
text blocks (their line ends are line feeds whatever the file holds, as Java
reads them), names (with "$" and the letters of any script), numbers, the
operators that the language writes with several characters, and any other
character as a token of its own. Unicode escapes are not translated: a
converter sees them as the characters they are written with, and so does this.
"""

import sys
import unicodedata

# Longest first, so that ">>>=" is one token and not ">>" ">=".
OPERATORS = sorted(
    """>>>= <<= >>= >>> ... -> :: ++ -- && || == != <= >= += -= *= /= &= |= ^= %=
    << >>""".split(),
    key=len,
    reverse=True,
)

_NAME_START = {"Lu", "Ll", "Lt", "Lm", "Lo", "Nl", "Sc", "Pc"}
_NAME_PART = _NAME_START | {"Mn", "Mc", "Nd", "Cf"}


def _starts_name(c):
    if c.isascii():
        return c.isalpha() or c in "_$"
    return unicodedata.category(c) in _NAME_START


def _goes_on_name(c):
    if c.isascii():
        return c.isalnum() or c in "_$"
    return unicodedata.category(c) in _NAME_PART


def _line_end(text, i):
    """Where the line holding i ends (its terminator, or the end)."""
    ends = [j for j in (text.find("\n", i), text.find("\r", i)) if j >= 0]
    return min(ends) if ends else len(text)


def _literal_end(text, i, quote):
    """After the literal opened at i: its closing quote, or the line's end."""
    j = i + 1
    n = len(text)
    while j < n and text[j] not in "\r\n":
        if text[j] == "\\":
            j += 2
            continue
        if text[j] == quote:
            return j + 1
        j += 1
    return min(j, n)


def _text_block_end(text, i):
    """After the text block opened at i, or the end of the text."""
    j = i + 3
    n = len(text)
    while j < n:
        if text[j] == "\\":
            j += 2
        elif text.startswith('"""', j):
            return j + 3
        else:
            j += 1
    return n


def _number_end(text, i):
    j = i + 1
    n = len(text)
    while j < n:
        c = text[j]
        if c in "eEpP" and j + 1 < n and text[j + 1] in "+-":
            j += 2
        elif c.isalnum() or c in "_.":
            j += 1
        else:
            break
    return j


def tokens(text):
    """The list of tokens of text, without comments and white space."""
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if c in " \t\f\r\n":
            i += 1
        elif text.startswith("//", i):
            i = _line_end(text, i)
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            i = n if j < 0 else j + 2
        else:
            if text.startswith('"""', i):
                j = _text_block_end(text, i)
                # Java reads every line end inside a text block as a line feed.
                out.append(text[i:j].replace("\r\n", "\n").replace("\r", "\n"))
                i = j
                continue
            elif c in "\"'":
                j = _literal_end(text, i, c)
            elif _starts_name(c):
                j = i + 1
                while j < n and _goes_on_name(text[j]):
                    j += 1
            elif c.isdigit() or (c == "." and i + 1 < n and text[i + 1].isdigit()):
                j = _number_end(text, i)
            else:
                j = i + 1
                for op in OPERATORS:
                    if text.startswith(op, i):
                        j = i + len(op)
                        break
            out.append(text[i:j])
            i = j
    return out


def read_sjis(path):
    with open(path, "rb") as f:
        return f.read().decode("shift_jis", errors="replace")


def first_difference(a, b):
    """The index of the first token where the lists differ, or None."""
    for k, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return k
    return None if len(a) == len(b) else min(len(a), len(b))


def main(argv):
    if len(argv) != 3:
        sys.stderr.write("usage: javatokens.py SOURCE CONVERTED\n")
        return 2
    a, b = tokens(read_sjis(argv[1])), tokens(read_sjis(argv[2]))
    k = first_difference(a, b)
    if k is None:
        return 0
    print("token %d: %r against %r" % (k, a[k : k + 5], b[k : k + 5]))
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
