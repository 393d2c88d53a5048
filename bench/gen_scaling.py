#!/usr/bin/env python3
"""bench/gen_scaling.py: writes the special inputs of the scaling series.

    gen_scaling.py KIND N DIR

writes DIR/Main.java (Shift-JIS, CR LF) and any files it includes, for

    longline N   one line of about N bytes of Java text using two macros
    defines N    N #define lines, then N lines that use them
    marked N     N distinct $-marked names (half functions, half variables),
                 each renamed once and looked up once more
    depth N      a chain of N nested #include files, 400 lines each
    chain N      a 1,000-step macro chain, then N lines that use its last name

The output is the same for the same arguments.
"""

import os
import sys

# 日本語 in a literal, and a kanji whose trail byte is 0x5C.
JP = "日本語の表"

BODY = [
    "    int count = 0;",
    "    // 処理 the rest of the loop",
    '    String s = "%s" + count;' % JP,
    "    for (int i = 0; i < 64; i++) {",
    "        count += (i << 2) ^ 0x1F;",
    "    }",
    "    /* 確認 */",
    "    if (count > 100) { count = count % 7; }",
]


def write(path, lines):
    with open(path, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("cp932"))


def longline(n, d):
    chunk = 'x = LL_MAX(y, LL_BASE) + 1; s = "%s"; t = u * 3; ' % JP
    repeat = max(1, n // len(chunk.encode("cp932")))
    write(os.path.join(d, "Main.java"), [
        "#define LL_BASE 10",
        "#define LL_MAX(a, b) ((a) > (b) ? (a) : (b))",
        chunk * repeat,
    ])


def defines(n, d):
    lines = ["#define DEF_%d %d" % (i, i * 7) for i in range(n)]
    lines += ["int v%d = DEF_%d + DEF_%d;" % (i, i, (i * 31) % n) for i in range(n)]
    write(os.path.join(d, "Main.java"), lines)


def marked(n, d):
    half = n // 2
    lines = ["int $val%d = $calc%d(%d);" % (i, i, i) for i in range(half)]
    lines += ["total += $val%d;" % i for i in range(half)]
    write(os.path.join(d, "Main.java"), lines)


def depth(n, d):
    for k in range(n + 1):
        name = "Main.java" if k == 0 else "inc_%d.h" % k
        lines = ["// level %d" % k] + BODY * 25
        if k < n:
            lines.append('#include "inc_%d.h"' % (k + 1))
        lines += BODY * 25
        write(os.path.join(d, name), lines)


def chain(n, d):
    lines = ["#define CH_0 1"]
    lines += ["#define CH_%d CH_%d" % (k, k - 1) for k in range(1, 1000)]
    lines += ["x%d = CH_999;" % i for i in range(n)]
    write(os.path.join(d, "Main.java"), lines)


KINDS = {"longline": longline, "defines": defines, "marked": marked, "depth": depth,
         "chain": chain}


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in KINDS:
        sys.exit(__doc__)
    os.makedirs(sys.argv[3], exist_ok=True)
    KINDS[sys.argv[1]](int(sys.argv[2]), sys.argv[3])


if __name__ == "__main__":
    main()
