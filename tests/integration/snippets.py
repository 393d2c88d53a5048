#!/usr/bin/env python3
"""tests/integration/snippets.py: runs every example of the README, docs/BUILD.md and
the man pages as it is printed, so that none of them can rot.

    tests/integration/snippets.py REPO WORK_DIR

Each example says what it is. In Markdown, by the word after its opening fence:
"sh" is run in the source tree, "sh project" in a user's project (below), "text"
is only shown (a format, a synopsis, output), and a language
followed by a path ("make tests/integration/make/Makefile") shows that file of the
repository, which must match it byte for byte. In a man page the line before each
.EX says it the same way: '.\\" sh', '.\\" text', or '.\\" Makefile', which is
written to ./Makefile and run with make. An example that says nothing is an error,
and so is a Markdown code block without a fence.

The examples run in order, those of the source tree in one copy of the
repository, as a user who has just cloned it, and those of the man pages and the
"sh project" ones in a project folder whose src/ holds the bundled example and a
small Util.java, so that a program of two sources can be shown. HOME is a folder
of its own, so the install step of docs/BUILD.md installs into
WORK_DIR/home/.local, whose bin folder is on PATH. Maven there works offline, from
a local repository that is a symlinked copy of the system's (Debian's Java
packages fill /usr/share/maven-repo), as on a machine without a network.
"""
import os
import re
import shutil
import subprocess
import sys

# BUILD.md first: it installs the tools that the README's project examples use.
MARKDOWN = ["docs/BUILD.md", "README.md"]
MAN_PAGES = ["man/jmold.1", "man/jmold-tag.1"]
# The second source of the project folder, Shift-JIS like every source.
UTIL_JAVA = ("public class Util {\r\n"
             "\tstatic String $farewell() { return \"bye\"; }\r\n"
             "\tstatic String $greet() { return \"hello\"; }\r\n"
             "}\r\n")
# The roff escapes the examples use, and what each prints.
MAN_ESCAPES = {r"\-": "-", r"\e": "\\", r"\(aq": "'", r"\(dq": '"', r"\(ga": "`", r"\&": "",
               r"\fB": "", r"\fI": "", r"\fR": "", r"\fP": ""}


class Snippet:
    def __init__(self, source, line, kind, text):
        self.source, self.line, self.kind, self.text = source, line, kind, text

    def where(self):
        return f"{self.source}:{self.line}"


def markdown_snippets(path, name):
    snippets, errors = [], []
    lines = open(path, encoding="utf-8").read().split("\n")
    i = 0
    previous_blank = True
    while i < len(lines):
        line = lines[i]
        fence = re.match(r"^(\s*)```(.*)$", line)
        if fence:
            indent, kind = len(fence.group(1)), fence.group(2).strip()
            body, i = [], i + 1
            while i < len(lines) and lines[i].strip() != "```":
                body.append(lines[i][indent:])
                i += 1
            snippets.append(Snippet(name, i - len(body), kind, "\n".join(body) + "\n"))
        elif previous_blank and re.match(r"^(    |\t)", line):
            errors.append(f"{name}:{i + 1}: a code block without a fence")
        previous_blank = line.strip() == ""
        i += 1
    return snippets, errors


def unescape_roff(text, where):
    out, i = [], 0
    while i < len(text):
        if text[i] != "\\":
            out.append(text[i])
            i += 1
            continue
        for escape, printed in MAN_ESCAPES.items():
            if text.startswith(escape, i):
                out.append(printed)
                i += len(escape)
                break
        else:
            raise ValueError(f"{where}: an escape this check cannot print: {text[i:i + 4]!r}")
    return "".join(out)


def man_snippets(path, name):
    snippets, errors = [], []
    lines = open(path, encoding="utf-8").read().split("\n")
    for i, line in enumerate(lines):
        if line != ".EX":
            continue
        marker = re.match(r'^\.\\"\s*(\S.*)$', lines[i - 1]) if i > 0 else None
        body = []
        for end in range(i + 1, len(lines)):
            if lines[end] == ".EE":
                break
            body.append(lines[end])
        if not marker:
            errors.append(f"{name}:{i + 1}: an example without a '.\\\" sh' or '.\\\" text' line")
            continue
        try:
            text = unescape_roff("\n".join(body) + "\n", f"{name}:{i + 1}")
        except ValueError as error:
            errors.append(str(error))
            continue
        snippets.append(Snippet(name, i + 2, marker.group(1).strip(), text))
    return snippets, errors


def run(snippet, cwd, env):
    if snippet.kind in ("sh", "sh project"):
        command = ["bash", "-euo", "pipefail", "-c", snippet.text]
    elif snippet.kind == "Makefile":
        with open(os.path.join(cwd, "Makefile"), "w", encoding="utf-8") as f:
            f.write(snippet.text)
        command = ["make"]
    else:
        return f"{snippet.where()}: unknown kind of example {snippet.kind!r}"
    # No input: an interactive example (jdb) reads its end and stops.
    done = subprocess.run(command, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if done.returncode != 0:
        log = done.stdout.decode("utf-8", "replace")
        return f"{snippet.where()}: exit status {done.returncode}:\n{snippet.text}---\n{log}"
    return None


def check(snippet, repo, cwd, project, env):
    """Returns an error text, or None."""
    kind = snippet.kind.split()
    if kind == ["text"]:
        return None
    if kind == ["sh", "project"]:
        return run(snippet, project, env)
    if len(kind) == 2:
        # A file of the repository shown in full.
        path = os.path.join(repo, kind[1])
        if not os.path.isfile(path):
            return f"{snippet.where()}: shows {kind[1]}, which does not exist"
        if open(path, encoding="utf-8").read() != snippet.text:
            return f"{snippet.where()}: differs from {kind[1]}"
        return None
    return run(snippet, cwd, env)


def copy_repository(repo, dest):
    # A worktree's .git is a file.
    if os.path.exists(os.path.join(repo, ".git")):
        files = subprocess.run(["git", "-C", repo, "ls-files", "-z"], check=True,
                               stdout=subprocess.PIPE).stdout.decode().split("\0")
        for name in filter(None, files):
            source = os.path.join(repo, name)
            if os.path.isfile(source):
                os.makedirs(os.path.dirname(os.path.join(dest, name)), exist_ok=True)
                shutil.copy2(source, os.path.join(dest, name))
    else:
        # Without git: all but the build folders at the top.
        shutil.copytree(repo, dest, ignore=lambda folder, names: [
            n for n in names if folder == repo and n.startswith("build")])


def offline_maven(home):
    """Maven settings for HOME (read through user.home, which the JVM takes from the
    password file, not from HOME); returns the MAVEN_OPTS that point Maven at them."""
    system = "/usr/share/maven-repo"
    if not os.path.isdir(system):
        return os.environ.get("MAVEN_OPTS", "")
    m2 = os.path.join(home, ".m2")
    os.makedirs(m2)
    subprocess.run(["cp", "-rs", system, os.path.join(m2, "repository")], check=True)
    with open(os.path.join(m2, "settings.xml"), "w", encoding="utf-8") as f:
        f.write("<settings>\n  <localRepository>%s</localRepository>\n"
                "  <offline>true</offline>\n</settings>\n" % os.path.join(m2, "repository"))
    return (os.environ.get("MAVEN_OPTS", "") + " -Duser.home=" + home).strip()


def main():
    repo, work = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    home = os.path.join(work, "home")
    checkout = os.path.join(work, "checkout")
    project = os.path.join(work, "project")
    os.makedirs(home)
    copy_repository(repo, checkout)
    shutil.copytree(os.path.join(repo, "examples", "src"), os.path.join(project, "src"))
    with open(os.path.join(project, "src", "Util.java"), "w", newline="") as f:
        f.write(UTIL_JAVA)
    env = dict(os.environ, HOME=home, PATH=os.path.join(home, ".local", "bin") + ":" +
               os.environ["PATH"], CMAKE_BUILD_PARALLEL_LEVEL=os.environ.get(
                   "CMAKE_BUILD_PARALLEL_LEVEL", "6"), MAVEN_OPTS=offline_maven(home))

    errors, count = [], 0
    for pages, finder, cwd in ((MARKDOWN, markdown_snippets, checkout),
                               (MAN_PAGES, man_snippets, project)):
        for name in pages:
            snippets, found = finder(os.path.join(repo, name), name)
            errors += found
            for snippet in snippets:
                count += 1
                error = check(snippet, repo, cwd, project, env)
                if error:
                    errors.append(error)
    for error in errors:
        print("FAIL:", error, file=sys.stderr)
    print(f"{count} examples, {len(errors)} failed")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
