#!/usr/bin/env python3
"""Mutation fuzzing of the readers through the driver ardel_fuzz.

    fuzz/mutate.py <ardel_fuzz> [--count N] [--seed S] [--keep DIR] [reader:file ...]

Without files it starts from the corpus's whole files (fuzz/corpus/attendu.txt, outcome
"charge") and the examples. Each start file gets N mutations: truncation, byte flips, NUL
bytes, huge numbers, the text re-encoded (UTF-16, Windows-1252), line ends changed; and for
SQLite files: a table dropped, a column renamed, two columns swapped by name, a number column
given text, a row deleted. The driver must answer 0 (loaded whole) or 1 (refused, with its
message); any other exit (a signal, a sanitizer report, an uncaught exception) or a run over
the time limit is a fault. Faulty inputs are kept in --keep (default: fuzz-fautes/) and
listed; the exit status is the number of faults (capped at 100).

Build the driver with cmake/sanitize.sh's flags to catch memory faults as well as crashes."""
import argparse
import os
import random
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def starts():
    out = []
    with open(os.path.join(HERE, "corpus", "attendu.txt"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            reader, name, outcome, _ = line.rstrip("\n").split("\t")
            if outcome == "charge":
                out.append((reader, os.path.join(HERE, "corpus", name)))
    ex = os.path.join(ROOT, "examples")
    for name in sorted(os.listdir(ex)):
        low = name.lower()
        if low.endswith(".sldprt"):
            out.append(("piece", os.path.join(ex, name)))
        elif low.endswith(".sldasm"):
            out.append(("assemblage", os.path.join(ex, name)))
        elif low.endswith(".ardel") or low.endswith(".vek"):
            out.append(("document", os.path.join(ex, name)))
    return out


# ---- byte mutations --------------------------------------------------------------------------

def truncate(b, r):
    return b[: r.randrange(len(b) + 1)]


def flip(b, r):
    b = bytearray(b)
    for _ in range(r.randint(1, 16)):
        if b:
            b[r.randrange(len(b))] ^= 1 << r.randrange(8)
    return bytes(b)


def nuls(b, r):
    b = bytearray(b)
    for _ in range(r.randint(1, 8)):
        at = r.randrange(len(b) + 1)
        b[at:at] = b"\0" * r.randint(1, 4)
    return bytes(b)


def huge(b, r):
    runs = [m.span() for m in re.finditer(rb"[0-9]+", b)]
    if not runs:
        return b + b"99999999999999999999"
    s, e = r.choice(runs)
    return b[:s] + r.choice([b"99999999999999999999", b"-2147483649", b"1e308", b"nan", b"0"]) + b[e:]


def encoding(b, r):
    try:
        t = b.decode("utf-8")
    except UnicodeDecodeError:
        return b.decode("cp1252", "replace").encode("utf-8")
    return t.encode(r.choice(["utf-16", "utf-16-be", "cp1252"]), "replace")


def line_ends(b, r):
    b = b.replace(b"\r\n", b"\n")
    return b.replace(b"\n", r.choice([b"\r", b"\r\n", b"\n\n", b""]))


BYTES = [truncate, flip, nuls, huge, encoding, line_ends]


# ---- SQLite mutations ------------------------------------------------------------------------

def tables(db):
    return [r[0] for r in db.execute("SELECT name FROM sqlite_master WHERE type = 'table'")]


def columns(db, t):
    return [(r[1], r[2]) for r in db.execute('PRAGMA table_info("%s")' % t)]


def sql_mutation(path, r):
    db = sqlite3.connect(path)
    try:
        ts = tables(db)
        if not ts:
            return
        t = r.choice(ts)
        cols = columns(db, t)
        kind = r.choice(["drop", "rename", "swap", "text", "delete", "blob", "null"])
        if kind == "drop":
            db.execute('DROP TABLE "%s"' % t)
        elif kind == "rename" and cols:
            c = r.choice(cols)[0]
            db.execute('ALTER TABLE "%s" RENAME COLUMN "%s" TO "%s_x"' % (t, c, c))
        elif kind == "swap" and len(cols) >= 2:
            (a, _), (c, _) = r.sample(cols, 2)
            db.execute('ALTER TABLE "%s" RENAME COLUMN "%s" TO "tmp_swap"' % (t, a))
            db.execute('ALTER TABLE "%s" RENAME COLUMN "%s" TO "%s"' % (t, c, a))
            db.execute('ALTER TABLE "%s" RENAME COLUMN "tmp_swap" TO "%s"' % (t, c))
        elif kind == "text" and cols:
            c = r.choice(cols)[0]
            db.execute('UPDATE "%s" SET "%s" = ?' % (t, c), (r.choice(["douze", "abc", "", "1,5"]),))
        elif kind == "delete":
            db.execute('DELETE FROM "%s" WHERE rowid = (SELECT min(rowid) FROM "%s")' % (t, t))
        elif kind == "blob" and cols:
            c = r.choice(cols)[0]
            db.execute('UPDATE "%s" SET "%s" = ?' % (t, c), (bytes(r.randrange(256) for _ in range(r.randint(0, 40))),))
        elif kind == "null" and cols:
            c = r.choice(cols)[0]
            db.execute('UPDATE "%s" SET "%s" = NULL' % (t, c))
        db.commit()
    except sqlite3.DatabaseError:
        pass
    finally:
        db.close()


def is_sqlite(b):
    return b.startswith(b"SQLite format 3\0")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("driver")
    ap.add_argument("files", nargs="*", help="reader:file")
    ap.add_argument("--count", type=int, default=200)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--timeout", type=float, default=30)
    ap.add_argument("--keep", default="fuzz-fautes")
    a = ap.parse_intermixed_args()
    r = random.Random(a.seed)
    start = [tuple(f.split(":", 1)) for f in a.files] or starts()
    faults = 0
    work = tempfile.mkdtemp(prefix="ardel_fuzz_")
    try:
        for reader, src in start:
            with open(src, "rb") as f:
                original = f.read()
            # Assemblies find their parts beside them: mutate in a copy of the whole folder.
            folder = os.path.join(work, "d")
            shutil.rmtree(folder, ignore_errors=True)
            shutil.copytree(os.path.dirname(src), folder)
            target = os.path.join(folder, os.path.basename(src))
            for i in range(a.count):
                if is_sqlite(original) and r.random() < 0.5:
                    shutil.copyfile(src, target)
                    sql_mutation(target, r)
                else:
                    with open(target, "wb") as f:
                        f.write(r.choice(BYTES)(original, r))
                try:
                    p = subprocess.run([a.driver, reader, target], capture_output=True, timeout=a.timeout)
                    bad = p.returncode not in (0, 1) or b"Sanitizer" in p.stderr or b"runtime error" in p.stderr
                    why = "exit %d" % p.returncode
                    text = (p.stdout + p.stderr).decode("utf-8", "replace")[-2000:]
                except subprocess.TimeoutExpired:
                    bad, why, text = True, "timeout", ""
                if bad:
                    faults += 1
                    os.makedirs(a.keep, exist_ok=True)
                    kept = os.path.join(a.keep, "%s_%03d_%s" % (reader, i, os.path.basename(src)))
                    shutil.copyfile(target, kept)
                    print("FAUTE %s %s (%s)\n%s" % (reader, kept, why, text), flush=True)
            print("%s %s : %d mutations" % (reader, os.path.relpath(src, ROOT), a.count), file=sys.stderr, flush=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("%d fautes" % faults)
    return min(faults, 100)


if __name__ == "__main__":
    sys.exit(main())
