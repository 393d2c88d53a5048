#!/usr/bin/env python3
"""bench/gen_scaling.py: writes the special inputs of the scaling series.

    gen_scaling.py KIND N DIR [NAMES]

writes DIR/Main.java (Shift-JIS, CR LF unless said otherwise) and any files it
includes, for

    longline N   one line of about N bytes of Java text using two macros
    defines N    N #define lines, then N lines that use them
    defsonly N   N one-line #defines and nothing else
    defsused N   N one-line #defines, then a line using each once
    enums N      enum blocks of ten constants, N in all, then a line using each
    marked2 N    N lines of two distinct $-marked names (a variable, a function)
    marked N     N distinct $-marked names (half functions, half variables),
                 each renamed once and looked up once more
    depth N      a chain of N nested #include files, 400 lines each
    chain N      a 1,000-step macro chain, then N lines that use its last name
    cr N, lf N, lfcr N
                 N short lines ended by a lone CR, a lone LF, or LF CR
    modern N     about N lines of current Java after "#pragma modern": Java enums
                 read ahead across a line break and a comment, annotations, "$"
                 inside names, text blocks, escaped backslashes
    flooddefines N NAMES
                 N #defines named by the first N lines of the file NAMES (names
                 that collided in the fixed hash of the definition table), then
                 N lines that use them
    floodmarked N NAMES
                 N $-marked variables named by NAMES (collisions of the fixed
                 hash of the rename tables), each then used once more
    substitute N a parameter used N times, called with an argument of 2N codes
                 (the result would be 2N^2 codes; the size guard stops it)
    enumvalue N  an enum value naming a macro of 2N codes N times (likewise)
    includes N   N files, each including the next twice (2^N inclusions; the
                 inclusion limit stops it)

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


def write(path, lines, end="\r\n"):
    with open(path, "wb") as f:
        f.write((end.join(lines) + end).encode("cp932"))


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


def defsonly(n, d):
    write(os.path.join(d, "Main.java"), ["#define M%d %d" % (i, i) for i in range(n)])


def defsused(n, d):
    write(os.path.join(d, "Main.java"),
          ["#define M%d %d" % (i, i) for i in range(n)] + ["x = M%d;" % i for i in range(n)])


def enums(n, d):
    blocks = ["enum { %s };" % ", ".join("E%d" % (i + k) for k in range(10)) for i in range(0, n, 10)]
    write(os.path.join(d, "Main.java"), blocks + ["x = E%d;" % i for i in range(n)])


def marked2(n, d):
    write(os.path.join(d, "Main.java"), ["int $v%d = $f%d(1);" % (i, i) for i in range(n)])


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


def line_ends(end):
    def make(n, d):
        write(os.path.join(d, "Main.java"), ["int a%d;" % (i % 10) for i in range(n)], end)
    return make


def names_from(path, n):
    with open(path) as f:
        names = f.read().split()
    if len(names) < n:
        sys.exit("%s holds %d names, %d needed" % (path, len(names), n))
    return names[:n]


def flooddefines(n, d, names):
    names = names_from(names, n)
    lines = ["#define %s %d" % (name, i) for i, name in enumerate(names)]
    lines += ["int v%d = %s;" % (i, name) for i, name in enumerate(names)]
    write(os.path.join(d, "Main.java"), lines)


def floodmarked(n, d, names):
    names = names_from(names, n)
    lines = ["int $%s = %d;" % (name, i) for i, name in enumerate(names)]
    lines += ["total += $%s;" % name for name in names]
    write(os.path.join(d, "Main.java"), lines)


def substitute(n, d):
    write(os.path.join(d, "Main.java"), [
        "#define F(x) " + "x " * n,
        "F(" + "a" * (2 * n) + ");",
    ])


def enumvalue(n, d):
    write(os.path.join(d, "Main.java"), [
        "#define M " + "1" * (2 * n),
        "enum { A = " + "M " * n + "};",
    ])


def modern(n, d):
    unit = [
        "enum",
        "/* kind */ Kind%d { A, B }",
        "@Override public String get%d() { return my$count + Outer$Inner.x; }",
        'String t%d = """',
        '  a " quote, // no comment, @Override, $name, #define X',
        '  """ + "C:\\\\" + \'\\\\\';',
        "int $v%d = 1;",
        "/** the key's length, {@link Kind} */",
    ]
    lines = ["#pragma modern"]
    for i in range(max(1, n // len(unit))):
        lines += [u % i if "%d" in u else u for u in unit]
    write(os.path.join(d, "Main.java"), lines)


def includes(n, d):
    for k in range(n):
        name = "Main.java" if k == 0 else "f%d.h" % k
        write(os.path.join(d, name), ['#include "f%d.h"' % (k + 1)] * 2)
    write(os.path.join(d, "f%d.h" % n), ["int x;"])


KINDS = {"longline": longline, "defines": defines, "defsonly": defsonly, "defsused": defsused,
         "enums": enums, "marked2": marked2, "marked": marked, "depth": depth,
         "chain": chain, "cr": line_ends("\r"), "lf": line_ends("\n"),
         "lfcr": line_ends("\n\r"), "substitute": substitute, "enumvalue": enumvalue,
         "includes": includes, "modern": modern}
NAMED_KINDS = {"flooddefines": flooddefines, "floodmarked": floodmarked}


def main():
    kind = sys.argv[1] if len(sys.argv) > 1 else ""
    if kind in KINDS and len(sys.argv) == 4:
        os.makedirs(sys.argv[3], exist_ok=True)
        KINDS[kind](int(sys.argv[2]), sys.argv[3])
    elif kind in NAMED_KINDS and len(sys.argv) == 5:
        os.makedirs(sys.argv[3], exist_ok=True)
        NAMED_KINDS[kind](int(sys.argv[2]), sys.argv[3], sys.argv[4])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
