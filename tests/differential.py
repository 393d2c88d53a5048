#!/usr/bin/env python3
"""Runs two jmold binaries on the same inputs and reports every difference in the
output, tag and map bytes, the console text (time line masked) and the status.

Used when the engine is rebuilt for speed: build the last good commit as the
reference, then

    tests/differential.py REF NEW [--random N] [--seed S] [--big DIR ...] [--switch -j]

Inputs: the committed fuzz corpus of fuzz_convert ("defines \\0 source \\0 f.h"),
the bundled example, the conformance-style folders given with --cases, the
folders given with --big (converted from their Main.java) and N random sources
built from fragments that reach every rule: directives, comments, literals over
line ends, macros with and without parameters, enum blocks, markers, Shift-JIS
and bytes that decoding drops, current Java (annotations, Java enums, text blocks,
"$" inside names) and every kind of line end. --switch puts a switch (say -j)
before the arguments of every run.
"""
import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
TIME_LINE = re.compile(rb'^\x95\xCF\x8A\xB7\x8E\x9E\x8A\xD4 .*$', re.M)


def run(binary, work, args):
    try:
        r = subprocess.run([binary] + args, cwd=work, capture_output=True, timeout=120)
        status, out = r.returncode, r.stdout
    except subprocess.TimeoutExpired:
        status, out = 'timeout', b''
    files = {}
    for name in ('out.java', 'out.tag', 'out.map'):
        p = os.path.join(work, name)
        if os.path.exists(p):
            with open(p, 'rb') as f:
                files[name] = f.read()
            os.remove(p)
    return status, TIME_LINE.sub(b'TIME', out), files


def compare(ref, new, src_dir, args, label, failures, switches=()):
    args = list(switches) + args
    results = []
    for binary in (ref, new):
        with tempfile.TemporaryDirectory() as work:
            for entry in os.listdir(src_dir):
                s = os.path.join(src_dir, entry)
                d = os.path.join(work, entry)
                if os.path.isdir(s):
                    shutil.copytree(s, d)
                else:
                    shutil.copy(s, d)
            results.append(run(binary, work, args))
    if results[0] != results[1]:
        a, b = results
        what = 'status' if a[0] != b[0] else 'console' if a[1] != b[1] else 'files'
        if what == 'files':
            for k in sorted(set(a[2]) | set(b[2])):
                if a[2].get(k) != b[2].get(k):
                    what = k
                    break
        failures.append((label, what))
        return False
    return True


def fuzz_case(data, folder):
    """Writes one fuzz_convert input as files; returns the arguments."""
    parts = data.split(b'\0') if b'\0' in data else [b'', data]
    defines = parts[0]
    source = parts[1]
    with open(os.path.join(folder, 'Main.java'), 'wb') as f:
        f.write(source)
    if len(parts) > 2:
        with open(os.path.join(folder, 'f.h'), 'wb') as f:
            f.write(b'\0'.join(parts[2:]))
    args = []
    for line in defines.split(b'\n')[:16]:
        if line and b'\r' not in line and line[:1] != b'-':
            args.append('-d' + os.fsdecode(line))
    return args + ['Main.java', 'out.java', 'out.tag', 'out.map']


FRAGMENTS = [
    b'#define A 1', b'#define B A + A', b'#define F(x) (x * 2)', b'#define G(a, b) F(a) - b',
    b'#define S "\x95\x5C\x8E\xA6"', b'#define E', b'#define R R + 1', b'#define C(x) x x',
    b'#define L a \\', b'#undefine A', b'#undefine F', b'#ifdef A', b'#ifndef B', b'#ifdef E',
    b'#ifdef NONE', b'#else', b'#endif', b'#endif', b'#include "f.h"', b'#pragma reserve a b',
    b'#pragma reserve_var v', b'#pragma reserve_func f', b'#if 0', b'#elif', b'# define',
    b'enum { X, Y = 5, Z };', b'enum {', b'P, Q = A,', b'};', b'$func', b'@var', b'$', b'@',
    b'int', b'x', b'A', b'B', b'F(', b'F(1)', b'G(1, 2)', b'G((1, 2), F(3))', b'S', b'E', b'C(y)',
    b'R', b'X', b'Q', b')', b'(', b',', b';', b' ', b'  ', b'\t', b'=', b'+', b'-', b'*', b'/',
    b'"', b"'", b'"str"', b"'c'", b'"a\\"b"', b'"C:\\\\"', b'"open', b'//', b'// line comment',
    b'/*', b'*/', b'/* block */', b'/* x "y" */', b'/* /* */ */', b'\x95\x5C', b'\x83\x5C',
    b'\x82\xA0', b'\xB1\xB2', b'\x80', b'\xA0', b'\xFD', b'\xFF', b'\x81', b'123', b'0x1F',
    b'1.5e3', b'#', b'##', b'A_B', b'_', b'enum', b'enumx', b'A1', b'\\', b'\x01', b'\x7F',
    # values whose last token may join what follows them, and uses right before it
    b'#define SL /', b'#define ST *', b'#define K \xB1', b'#define W \x82\xA0', b'#define SP  ',
    b'#define N 5', b'#define NN N N', b'#define BS \\', b'#define Q "q', b'#define LQ "a\\',
    b'#define EN enum', b'#define D $d', b'#define H #', b'#define FN F', b'#define X2 X',
    b'SL', b'ST', b'K', b'W', b'SP', b'N', b'NN', b'BS', b'Q', b'LQ', b'EN', b'D', b'H', b'FN',
    b'X2', b'SL*', b'ST/', b'K\xB1', b'W\x82\xA0', b'SP ', b'BS"', b'FN(2)', b'#undefine N',
    # parameter lists and calls that bind, miss or repeat names, called again and again
    b'#define P(a,,b) a b', b'#define PQ( a b ) [ab]', b'#define PD(a,a) a', b'#define PE() e',
    b'#define PS(x) "x" x', b'#define PN(n) n N n', b'P(1)', b'P(1,2)', b'P(1,2,3)', b'PQ(1)',
    b'PQ()', b'PD(1,2)', b'PD(1)', b'PE()', b'PE(1)', b'PS(q)', b'PN(1)', b'PN(PN(2))',
    b'F()', b'F(1,2)', b'G(1)', b'G(1,2,3)',
    # current Java: what the modern syntax reads otherwise, and the classic one as before
    b'@Override', b'@ Override', b'@interface', b'@a.b.C(x)', b'my$count', b'Outer$Inner',
    b'$A', b'x$', b'enum Color {', b'enum /* c */ Kind', b'RED, GREEN', b'"""', b'"""\n',
    b'"\\\\"', b"'\\\\'", b'"\\""', b'#pragma modern', b'/** the key\'s */', b'/* // */',
]
ENDS = [b'\n', b'\r\n', b'\r', b'\n\r', b'']


def random_source(rng):
    out = []
    for _ in range(rng.randint(1, 40)):
        line = b''.join(rng.choice(FRAGMENTS) + rng.choice([b'', b' ', b''])
                        for _ in range(rng.randint(0, 8)))
        out.append(line + rng.choice(ENDS[:4]) if rng.random() < 0.9 else line + rng.choice(ENDS))
    return b''.join(out)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('ref')
    ap.add_argument('new')
    ap.add_argument('--random', type=int, default=2000)
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--big', action='append', default=[])
    ap.add_argument('--cases', help='folder of conformance-style case folders')
    ap.add_argument('--switch', action='append', default=[],
                    help='a switch put before the arguments of every run')
    opts = ap.parse_args()
    ref, new = os.path.abspath(opts.ref), os.path.abspath(opts.new)
    failures = []
    count = 0
    corpus = os.path.join(ROOT, 'fuzz', 'corpus', 'fuzz_convert')
    with tempfile.TemporaryDirectory() as tmp:
        for name in sorted(os.listdir(corpus)):
            with open(os.path.join(corpus, name), 'rb') as f:
                data = f.read()
            folder = os.path.join(tmp, 'c')
            os.mkdir(folder)
            args = fuzz_case(data, folder)
            compare(ref, new, folder, args, 'corpus/' + name, failures, opts.switch)
            shutil.rmtree(folder)
            count += 1
        rng = random.Random(opts.seed)
        for i in range(opts.random):
            folder = os.path.join(tmp, 'c')
            os.mkdir(folder)
            data = random_source(rng)
            if rng.random() < 0.3:
                data = b'\0'.join([b'A=1\nD', data, random_source(rng)])
            args = fuzz_case(data, folder)
            if not compare(ref, new, folder, args, 'random/%d' % i, failures, opts.switch):
                keep = os.path.join(tempfile.gettempdir(), 'jmold-diff-random-%d' % i)
                shutil.rmtree(keep, ignore_errors=True)
                shutil.copytree(folder, keep)
            shutil.rmtree(folder)
            count += 1
    example = os.path.join(ROOT, 'examples', 'src')
    compare(ref, new, example, ['Main.java', 'out.java', 'out.tag', 'out.map'], 'example', failures, opts.switch)
    count += 1
    for big in opts.big:
        compare(ref, new, big, ['Main.java', 'out.java', 'out.tag', 'out.map'], big, failures, opts.switch)
        count += 1
    if opts.cases:
        for case in sorted(os.listdir(opts.cases)):
            d = os.path.join(opts.cases, case)
            if not os.path.isfile(os.path.join(d, 'args')):
                continue
            with open(os.path.join(d, 'args'), 'rb') as f:
                args = [os.fsdecode(a) for a in f.read().split()]
            # The case's own output paths are replaced by the three compared here.
            pos = [i for i, a in enumerate(args) if not a.startswith('-')][:4]
            for i, name in zip(pos[1:], ('out.java', 'out.tag', 'out.map')):
                args[i] = name
            compare(ref, new, d, args, 'case/' + case, failures, opts.switch)
            count += 1
    for label, what in failures:
        print('DIFFERENT %s: %s' % (label, what))
    print('%d inputs, %d different' % (count, len(failures)))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
