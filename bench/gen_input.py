#!/usr/bin/env python3
"""bench/gen_input.py: writes a generated Java source tree for the benchmarks.

The same seed and line count always give the same bytes. The files are Shift-JIS
with CR LF, and use only what jmold, cpp and mcpp all read alike (see README.md):
object- and function-like #define, #ifdef/#ifndef/#else/#endif, #include "...",
comments; no #undef, enum, $ or @, no quotes or apostrophes in comments, no
parameter names in literals of macro values, no blank before a call's "(", no
macro names that can stand inside a number, no self-reference and no '\\\\'.

    gen_input.py --lines 1000000 --out DIR [--seed 1]

writes DIR/Main.java (exactly --lines lines), DIR/defs.h, DIR/flags.h and the
fragments DIR/frag_log.h and DIR/frag_calc.h, and prints the input size in bytes
as the tools read it (every file counted once per inclusion).
"""

import argparse
import os
import random
import sys

# Words for literals and comments. Several kanji end in the trail byte 0x5C (the
# backslash byte): 表 能 申 ソ 十 予 構 貼 噂 欺 暴, and some words end in one; a
# literal or a // comment that ends in one must not be read as an escape or a line
# continuation.
JP_WORDS = [
    "設定", "ファイル", "読み込み", "書き込み", "表示", "機能", "申請", "ソース",
    "十分", "予定", "構成", "貼付", "噂話", "詐欺", "暴走", "処理", "完了", "失敗",
    "開始", "終了", "接続", "切断", "顧客", "注文", "在庫", "更新", "削除", "検索",
    "一覧", "詳細", "確認", "警告", "エラー", "メッセージ", "データ", "サーバー",
    "ユーザー", "パスワード", "ログ", "キャッシュ", "ひらがな", "かたかな", "日本語",
    "東京", "大阪", "名前", "住所", "電話番号", "金額", "合計", "税込", "割引",
    "代表", "性能", "一覧表", "機構", "予", "ソ",
]
KANA_HALF = ["ｶﾀｶﾅ", "ﾃｽﾄ", "ｻｰﾊﾞｰ", "ﾃﾞｰﾀ"]
EN_WORDS = [
    "value", "count", "index", "buffer", "cache", "entry", "record", "node",
    "result", "state", "limit", "offset", "request", "response", "session",
    "handler", "worker", "queue", "table", "field", "check", "update", "load",
    "store", "reset", "parse", "format", "build", "close", "open", "the", "a",
    "of", "for", "when", "is", "not", "before", "after", "each", "only",
]
LOCALS = ["count", "index", "total", "value", "limit", "size", "width", "height",
          "depth", "flags", "score", "level", "retry", "delta", "sum", "acc"]
OBJ_PREFIXES = ["BUF_SIZE", "MAX_ITEMS", "RETRY_COUNT", "TIMEOUT_MS", "FLAG_MASK",
                "DEFAULT_PORT", "SCALE", "OFFSET", "LIMIT", "STEP", "RATE", "FACTOR"]
CHAR_LITERALS = ["'a'", "'Z'", "'0'", "' '", "'\\n'", "'\\t'", "'\"'", "'\\''"]

N_OBJECT_MACROS = 110
N_FUNCTION_MACROS = 90
N_FLAGS = 10
COMMENT_SHARE = 0.25
# How often macros are used: the share of number operands that name an object-like
# macro, the chance that an expression is a call (at the top, one level down), and
# the shares of conditions and string operands that use a macro.
P_MACRO_OPERAND = 0.12
P_CALL = (0.08, 0.03)
P_BOOL_CALL = 0.15
P_STRING_MACRO = 0.15


class Macro:
    """One definition: params is None for an object-like macro."""

    def __init__(self, name, params, value, kind):
        self.name = name
        self.params = params
        self.value = value
        self.kind = kind  # "num", "str", "ref" (System.out), "bool" or "stmt"

    def directive(self):
        head = self.name
        if self.params is not None:
            head += "(" + ", ".join(self.params) + ")"
        return "#define " + head + " " + self.value


class Generator:
    def __init__(self, seed):
        self.rnd = random.Random(seed)
        self.lines = []
        self.comment_lines = 0
        self.serial = 0
        self.macros = []
        self.num_objects = []
        self.str_objects = []
        self.ref_objects = []
        self.num_functions = []
        self.bool_functions = []
        self.stmt_functions = []
        self.build_macros()

    # --- words -------------------------------------------------------------
    def jp_phrase(self, n_min=1, n_max=3):
        words = [self.rnd.choice(JP_WORDS) for _ in range(self.rnd.randint(n_min, n_max))]
        if self.rnd.random() < 0.1:
            words.append(self.rnd.choice(KANA_HALF))
        return "".join(words)

    def comment_text(self):
        parts = []
        for _ in range(self.rnd.randint(2, 7)):
            if self.rnd.random() < 0.5:
                parts.append(self.rnd.choice(JP_WORDS))
            else:
                parts.append(self.rnd.choice(EN_WORDS))
        return " ".join(parts)

    def next_serial(self):
        self.serial += 1
        return self.serial

    # --- the 200 macros ----------------------------------------------------
    def build_macros(self):
        rnd = self.rnd
        for i in range(N_OBJECT_MACROS):
            prefix = OBJ_PREFIXES[i % len(OBJ_PREFIXES)]
            name = "%s_%d" % (prefix, i)
            r = rnd.random()
            if i % 11 == 5:
                m = Macro(name.replace(prefix, "MSG"), None, '"%s"' % self.jp_phrase(), "str")
                self.str_objects.append(m)
            elif i % 37 == 7:
                m = Macro(name.replace(prefix, "OUT"), None, "System.out", "ref")
                self.ref_objects.append(m)
            elif r < 0.35 or len(self.num_objects) < 4:
                m = Macro(name, None, str(rnd.randint(1, 100000)), "num")
            elif r < 0.5:
                m = Macro(name, None, "0x%X" % rnd.randint(1, 0xFFFF), "num")
            elif r < 0.6:
                m = Macro(name, None, "(-%d)" % rnd.randint(1, 999), "num")
            elif r < 0.7:
                m = Macro(name, None, "%dL" % rnd.randint(1, 10 ** 9), "num")
            else:
                a = rnd.choice(self.num_objects).name
                b = rnd.choice(self.num_objects).name
                m = Macro(name, None, "(%s * %d + %s)" % (a, rnd.randint(2, 9), b), "num")
            self.macros.append(m)
            if m.kind == "num":
                self.num_objects.append(m)
        for i in range(N_FUNCTION_MACROS):
            m = self.function_macro(N_OBJECT_MACROS + i)
            self.macros.append(m)
            {"num": self.num_functions, "bool": self.bool_functions,
             "stmt": self.stmt_functions}[m.kind].append(m)

    def function_macro(self, index):
        rnd = self.rnd
        obj = rnd.choice(self.num_objects).name
        # Later macros call earlier ones, so expansion reads values again.
        earlier = [m for m in self.num_functions if len(m.params) <= 2]
        r = rnd.random()
        if r < 0.08:
            return Macro("LOG_LINE_%d" % index, ["m"],
                         'System.out.println("%s: " + (m))' % self.jp_phrase(1, 2), "stmt")
        if r < 0.16:
            return Macro("HAS_BIT_%d" % index, ["v", "w"], "(((v) & (w)) != 0)", "bool")
        choices = [
            ("SQUARE", ["a"], "((a) * (a))"),
            ("ABS_OF", ["a"], "((a) < 0 ? -(a) : (a))"),
            ("ADD_BASE", ["a"], "((a) + %s)" % obj),
            ("MAX_OF", ["a", "b"], "((a) > (b) ? (a) : (b))"),
            ("MIN_OF", ["a", "b"], "((a) < (b) ? (a) : (b))"),
            ("DIST", ["a", "b"], "Math.abs((a) - (b))"),
            ("MUL_ADD", ["a", "b"], "((a) * %s + (b))" % obj),
            ("CLAMP", ["x", "lo", "hi"], "((x) < (lo) ? (lo) : (x) > (hi) ? (hi) : (x))"),
            ("FMA", ["x", "y", "z"], "((x) * (y) + (z))"),
        ]
        if earlier:
            e = rnd.choice(earlier)
            if len(e.params) == 1:
                choices.append(("SCALED", ["a", "b"], "(%s((a) + (b)) - %s)" % (e.name, obj)))
            else:
                choices.append(("PICK", ["a", "b"], "%s((a), (b) + %s)" % (e.name, obj)))
        stem, params, value = rnd.choice(choices)
        return Macro("%s_%d" % (stem, index), params, value, "num")

    # --- expressions -------------------------------------------------------
    def zipf(self, items):
        # Rank-weighted pick: a few macros are used very often, all are used.
        n = len(items)
        k = int(n * (self.rnd.random() ** 2.5))
        return items[min(k, n - 1)]

    def num_atom(self, locals_):
        r = self.rnd.random()
        if r < P_MACRO_OPERAND:
            return self.zipf(self.num_objects).name
        if r < 0.65:
            return self.rnd.choice(locals_)
        if r < 0.8:
            return str(self.rnd.randint(0, 4096))
        if r < 0.87:
            return self.rnd.choice(["0x1F", "0xFF00", "10L", "1_000", "2.5f", "1e-3"])
        return "%s[%s]" % ("table", self.rnd.choice(locals_))

    def num_expr(self, locals_, depth=0):
        r = self.rnd.random()
        if depth < len(P_CALL) and r < P_CALL[depth]:
            m = self.zipf(self.num_functions)
            args = [self.num_expr(locals_, depth + 1) for _ in m.params]
            return "%s(%s)" % (m.name, ", ".join(args))
        if r < 0.4:
            op = self.rnd.choice(["+", "-", "*", "/", "%", "&", "|", "^", "<<", ">>"])
            return "%s %s %s" % (self.num_atom(locals_), op, self.num_atom(locals_))
        if r < 0.5 and depth < 2:
            return "(%s)" % self.num_expr(locals_, depth + 1)
        return self.num_atom(locals_)

    def condition(self, locals_):
        r = self.rnd.random()
        if r < P_BOOL_CALL and self.bool_functions:
            m = self.zipf(self.bool_functions)
            return "%s(%s, %s)" % (m.name, self.rnd.choice(locals_), self.num_atom(locals_))
        op = self.rnd.choice(["<", ">", "<=", ">=", "==", "!="])
        cond = "%s %s %s" % (self.rnd.choice(locals_), op, self.num_expr(locals_, 1))
        if r > 0.8:
            cond += " && %s != 0" % self.rnd.choice(locals_)
        return cond

    def str_expr(self, locals_):
        parts = ['"%s"' % self.jp_phrase()]
        for _ in range(self.rnd.randint(1, 3)):
            r = self.rnd.random()
            if r < P_STRING_MACRO:
                parts.append(self.zipf(self.str_objects).name)
            elif r < 0.7:
                parts.append(self.rnd.choice(locals_))
            else:
                parts.append('"%s"' % self.jp_phrase(1, 2))
        return " + ".join(parts)

    # --- lines -------------------------------------------------------------
    def code(self, indent, text):
        if self.rnd.random() < 0.06:
            if self.rnd.random() < 0.5:
                text += "  // " + self.comment_text()
            else:
                text += " /* " + self.comment_text() + " */"
        self.lines.append(" " * indent + text)

    def comment(self, indent):
        self.comment_lines += 1
        self.lines.append(" " * indent + "// " + self.comment_text())

    def javadoc(self, indent):
        pad = " " * indent
        body = [pad + "/**"]
        for _ in range(self.rnd.randint(1, 4)):
            body.append(pad + " * " + self.comment_text())
        body.append(pad + " */")
        self.lines.extend(body)
        self.comment_lines += len(body)

    def maybe_comment(self, indent):
        # Keeps the share of comment lines near COMMENT_SHARE.
        while self.comment_lines < COMMENT_SHARE * len(self.lines) and self.rnd.random() < 0.6:
            self.comment(indent)

    def statement(self, indent, locals_, depth):
        rnd = self.rnd
        r = rnd.random()
        v = rnd.choice(locals_)
        k = self.next_serial()
        if r < 0.16:
            self.code(indent, "%s = %s;" % (v, self.num_expr(locals_)))
        elif r < 0.24:
            self.code(indent, "%s += %s;" % (v, self.num_expr(locals_)))
        elif r < 0.31:
            self.code(indent, "int t%d = %s;" % (k, self.num_expr(locals_)))
        elif r < 0.38 and depth < 3:
            self.code(indent, "if (%s) {" % self.condition(locals_))
            self.block(indent + 4, locals_, depth + 1)
            if rnd.random() < 0.4:
                self.code(indent, "} else {")
                self.block(indent + 4, locals_, depth + 1)
            self.code(indent, "}")
        elif r < 0.43 and depth < 3:
            self.code(indent, "for (int i%d = 0; i%d < %s; i%d++) {" % (k, k, self.num_atom(locals_), k))
            self.block(indent + 4, locals_, depth + 1)
            self.code(indent, "}")
        elif r < 0.46 and depth < 3:
            self.code(indent, "while (%s) {" % self.condition(locals_))
            self.block(indent + 4, locals_, depth + 1)
            self.code(indent, "}")
        elif r < 0.55:
            self.code(indent, "System.out.println(%s);" % self.str_expr(locals_))
        elif r < 0.61:
            self.code(indent, "String s%d = %s;" % (k, self.str_expr(locals_)))
        elif r < 0.62 and self.stmt_functions:
            self.code(indent, "%s(%s);" % (self.zipf(self.stmt_functions).name, self.num_expr(locals_, 1)))
        elif r < 0.68:
            self.code(indent, "char c%d = %s;" % (k, rnd.choice(CHAR_LITERALS)))
        elif r < 0.72:
            self.code(indent, "%s = (%s << 2) | (%s >>> 3) ^ 0xFF;" % (v, v, rnd.choice(locals_)))
        elif r < 0.75:
            self.code(indent, "double d%d = 2.5e3 * %s / 1_000;" % (k, v))
        elif r < 0.78:
            self.code(indent, "Map<String, List<Integer>> map%d = new HashMap<>();" % k)
        elif r < 0.81:
            self.code(indent, "items.forEach(item -> %s.add(item * %s));" % (
                rnd.choice(["list", "queue", "seen"]), self.num_atom(locals_)))
        elif r < 0.85:
            self.code(indent, "table[%s %% %d] = %s;" % (v, rnd.randint(2, 64), self.num_expr(locals_)))
        elif r < 0.86 and self.ref_objects:
            self.code(indent, '%s.println("%s" + %s);' % (
                self.zipf(self.ref_objects).name, self.jp_phrase(), v))
        elif r < 0.91 and depth < 3:
            self.code(indent, "try {")
            self.block(indent + 4, locals_, depth + 1)
            self.code(indent, "} catch (IllegalStateException e%d) {" % k)
            self.code(indent + 4, 'System.err.println("%s" + e%d.getMessage());' % (self.jp_phrase(), k))
            self.code(indent, "}")
        elif r < 0.95:
            self.code(indent, "%s = %s ? %s : %s;" % (
                v, self.condition(locals_), self.num_atom(locals_), self.num_atom(locals_)))
        else:
            self.code(indent, "helper%d(%s, %s);" % (rnd.randint(0, 9), v, self.num_expr(locals_, 1)))
        self.maybe_comment(indent)

    def block(self, indent, locals_, depth):
        for _ in range(self.rnd.randint(1, 3)):
            self.statement(indent, locals_, depth)

    def conditional(self, indent, locals_, depth):
        # A section the preprocessors keep or drop by a flag or a macro name.
        rnd = self.rnd
        if rnd.random() < 0.7:
            name = "FEAT_%d" % rnd.randrange(N_FLAGS)
        else:
            name = rnd.choice(self.macros).name
        self.lines.append("#%s %s" % (rnd.choice(["ifdef", "ifdef", "ifndef"]), name))
        self.block(indent, locals_, depth)
        if depth < 2 and rnd.random() < 0.2:
            self.conditional(indent, locals_, depth + 1)
        if rnd.random() < 0.5:
            self.lines.append("#else")
            self.block(indent, locals_, depth)
        self.lines.append("#endif")

    def method(self, indent):
        rnd = self.rnd
        k = self.next_serial()
        locals_ = rnd.sample(LOCALS, 4)
        if rnd.random() < 0.6:
            self.javadoc(indent)
        self.code(indent, "%s int method%d(int %s, int %s) {" % (
            rnd.choice(["public", "private", "protected", "static"]), k, locals_[0], locals_[1]))
        inner = indent + 4
        self.code(inner, "int %s = %s;" % (locals_[2], self.num_expr(locals_[:2])))
        self.code(inner, "int %s = 0;" % locals_[3])
        for _ in range(rnd.randint(3, 14)):
            if rnd.random() < 0.08:
                self.conditional(inner, locals_, 1)
            else:
                self.statement(inner, locals_, 1)
        self.code(inner, "return %s;" % self.num_expr(locals_, 1))
        self.code(indent, "}")

    def field(self, indent):
        k = self.next_serial()
        if self.rnd.random() < 0.7:
            self.code(indent, "private int field%d = %s;" % (k, self.num_expr(["count", "size"], 1)))
        else:
            self.code(indent, 'private final String label%d = %s;' % (k, self.str_expr(["name"])))
        self.maybe_comment(indent)

    def klass(self, fragments):
        rnd = self.rnd
        k = self.next_serial()
        self.javadoc(0)
        self.code(0, "%sclass %s%d {" % (rnd.choice(["public ", "final ", ""]),
                                         rnd.choice(["Service", "Repository", "Handler", "Model"]), k))
        for _ in range(rnd.randint(2, 8)):
            self.field(4)
        for name in fragments:
            self.lines.append('#include "%s"' % name)
        for _ in range(rnd.randint(2, 9)):
            if rnd.random() < 0.05:
                self.lines.append("#ifndef FEAT_%d" % rnd.randrange(N_FLAGS))
                self.method(4)
                self.lines.append("#endif")
            else:
                self.method(4)
        self.code(0, "}")
        self.lines.append("")

    # --- files -------------------------------------------------------------
    def main_file(self, n_lines):
        self.lines = []
        self.comment_lines = 0
        self.javadoc(0)
        self.lines += [
            "package bench.generated;",
            "",
            "import java.util.HashMap;",
            "import java.util.List;",
            "import java.util.Map;",
            "",
            '#include "defs.h"',
            "#ifdef FEAT_1",
            '#define MODE_NAME "%s"' % self.jp_phrase(),
            "#else",
            '#define MODE_NAME "%s"' % self.jp_phrase(),
            "#endif",
            "",
        ]
        # Fragments go into the classes at six points an eighth of the file apart.
        marks = [n_lines * q // 8 for q in (6, 5, 4, 3, 2, 1)]
        names = ["frag_log.h", "frag_calc.h"] * 3
        # MODE_NAME is defined just above; string operands may use it from here on.
        self.str_objects.append(Macro("MODE_NAME", None, "", "str"))
        while True:
            fragments = []
            while marks and len(self.lines) >= marks[-1]:
                marks.pop()
                fragments.append(names.pop())
            before, comments = len(self.lines), self.comment_lines
            self.klass(fragments)
            if len(self.lines) > n_lines:
                # The class does not fit: take it back, and close with comment
                # lines so the file has exactly n_lines lines.
                del self.lines[before:]
                self.comment_lines = comments
                break
        while len(self.lines) < n_lines:
            self.lines.append("// " + self.comment_text())
            self.comment_lines += 1
        return self.lines

    def defs_file(self):
        out = ["// defs.h: " + self.comment_text(), "#ifndef DEFS_H_INCLUDED",
               "#define DEFS_H_INCLUDED", '#include "flags.h"', ""]
        for m in self.macros:
            if self.rnd.random() < 0.2:
                out.append("// " + self.comment_text())
            out.append(m.directive())
        out += ["", "#endif"]
        return out

    def flags_file(self):
        out = ["// flags.h: " + self.comment_text()]
        for i in range(N_FLAGS):
            if i % 2 == 0:
                out.append("#define FEAT_%d" % i)
            else:
                out.append("// FEAT_%d is left undefined" % i)
        return out

    def fragment(self, title):
        self.lines = ["// %s: %s" % (title, self.comment_text())]
        self.comment_lines = 1
        for _ in range(3):
            self.method(4)
        return self.lines


def encode(lines):
    return ("\r\n".join(lines) + "\r\n").encode("cp932")


def write(path, lines):
    data = encode(lines)
    with open(path, "wb") as f:
        f.write(data)
    return len(data)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--lines", type=int, default=1000000, help="lines of Main.java")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--out", required=True, help="directory to write into")
    args = ap.parse_args()
    if args.lines < 1000:
        ap.error("--lines must be at least 1000")
    os.makedirs(args.out, exist_ok=True)
    gen = Generator(args.seed)
    sizes = {
        "defs.h": write(os.path.join(args.out, "defs.h"), gen.defs_file()),
        "flags.h": write(os.path.join(args.out, "flags.h"), gen.flags_file()),
        "frag_log.h": write(os.path.join(args.out, "frag_log.h"), gen.fragment("frag_log.h")),
        "frag_calc.h": write(os.path.join(args.out, "frag_calc.h"), gen.fragment("frag_calc.h")),
    }
    main_lines = gen.main_file(args.lines)
    total = write(os.path.join(args.out, "Main.java"), main_lines)
    included = sum(1 for line in main_lines if line.startswith("#include"))
    # defs.h and flags.h are read once; each fragment is included where placed.
    total += sizes["defs.h"] + sizes["flags.h"]
    for line in main_lines:
        for name in ("frag_log.h", "frag_calc.h"):
            if line == '#include "%s"' % name:
                total += sizes[name]
    sys.stdout.write("%d\n" % total)
    sys.stderr.write("Main.java: %d lines, %d comment lines (%.1f %%), %d includes\n" % (
        len(main_lines), gen.comment_lines, 100.0 * gen.comment_lines / len(main_lines), included))


if __name__ == "__main__":
    main()
