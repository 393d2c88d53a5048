#!/usr/bin/env python3
"""tests/memory-check.py BIN [--large]

Measures the peak memory of the release jmold with /usr/bin/time -v on generated
inputs and checks each against its budget: 16 MiB + 3 x (the bytes of every source
file read, counted once per inclusion, plus the output and tag bytes produced),
plus 64 MiB when a runaway guard stops the run. Not a timed test: it prints the
figures and exits 1 when a budget is exceeded. --large adds the 100 MB line, the
1,000,000-line input, and the table families and both input mixes at 1,000,000
units (the reference mix when ../shared/bench/gen_input.py is there).
"""
import os
import re
import subprocess
import sys
import tempfile

MIB = 1024 * 1024


def peak_kib(cmd, cwd):
    r = subprocess.run(['/usr/bin/time', '-v'] + cmd, cwd=cwd, capture_output=True)
    m = re.search(rb'Maximum resident set size \(kbytes\): (\d+)', r.stderr)
    return r.returncode, int(m.group(1))


def size(path):
    return os.path.getsize(path) if os.path.exists(path) else 0


ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MIXES = [('default mix', os.path.join(ROOT, 'bench', 'gen_input.py')),
         ('reference mix', os.path.join(os.path.dirname(ROOT), 'shared', 'bench', 'gen_input.py'))]


def defines(n):
    return b''.join(b'#define M%d %d\r\n' % (i, i) for i in range(n))


def uses(n):
    return b''.join(b'x = M%d;\r\n' % i for i in range(n))


def enums(n):
    # Blocks of ten constants, then a use of each.
    blocks = b''.join(b'enum { ' + b', '.join(b'E%d' % (i + k) for k in range(10)) + b' };\r\n'
                      for i in range(0, n, 10))
    return blocks + b''.join(b'x = E%d;\r\n' % i for i in range(n))


def marked(n):
    return b''.join(b'int $v%d = $f%d(1);\r\n' % (i, i) for i in range(n))


def families(n):
    yield 'defines only', {'Main.java': defines(n)}
    yield 'many defines', {'Main.java': defines(n) + uses(n)}
    yield 'enum blocks', {'Main.java': enums(n)}
    yield 'marked names', {'Main.java': marked(n)}


def mix(generator, lines):
    with tempfile.TemporaryDirectory() as work:
        subprocess.run([sys.executable, generator, '--lines', str(lines), '--out', work],
                       check=True, capture_output=True)
        files = {}
        for f in os.listdir(work):
            with open(os.path.join(work, f), 'rb') as data:
                files[f] = data.read()
        return files


def cases(large):
    line = b'    int value = compute(alpha, beta) + 42; // note\r\n'
    yield 'ordinary lines', {'Main.java': line * 200000}, 0, 0
    for name, files in families(100000):
        yield name, files, 0, 0
    yield 'include chain', dict([('Main.java', b'#include "i1.h"\r\n')] +
                                [('i%d.h' % i, b'int a%d;\r\n#include "i%d.h"\r\n' % (i, i + 1))
                                 for i in range(1, 200)] + [('i200.h', b'end\r\n')]), 0, 0
    yield 'growth guard', {'Main.java': b'#define F(x) F(x x)\r\nF(a);\r\n'}, 1, 64 * MIB
    yield 'count guard', {'Main.java': b'#define A A+1\r\nx = A;\r\n'}, 1, 64 * MIB
    if large:
        yield '100 MB line', {'Main.java': b'a = b + c; ' * (100 * MIB // 11) + b'\r\n'}, 0, 0
        yield '1,000,000 lines', {'Main.java': line * 1000000}, 0, 0
        for name, files in families(1000000):
            yield name + ' 1M', files, 0, 0
        for name, generator in MIXES:
            if os.path.exists(generator):
                yield name + ' 1M', mix(generator, 1000000), 0, 0


def main():
    argv = sys.argv[1:]
    large = '--large' in argv
    argv = [a for a in argv if a != '--large']
    if not argv:
        print(__doc__.strip())
        return 2
    binary = os.path.abspath(argv[0])
    failed = total = 0
    for name, files, want_status, guard in cases(large):
        total += 1
        with tempfile.TemporaryDirectory() as work:
            read = 0
            for f, data in files.items():
                with open(os.path.join(work, f), 'wb') as out:
                    out.write(data)
                read += len(data)
            status, kib = peak_kib([binary, 'Main.java', 'out.java', 'out.tag'], work)
            produced = size(os.path.join(work, 'out.java')) + size(os.path.join(work, 'out.tag'))
            budget = 16 * MIB + 3 * (read + produced) + guard
            ok = status == want_status and kib * 1024 <= budget
            failed += not ok
            print('%-4s %-20s status %d  peak %7.1f MiB  budget %7.1f MiB' %
                  ('ok' if ok else 'FAIL', name, status, kib / 1024, budget / MIB))
    print('%d passed, %d failed' % (total - failed, failed))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
