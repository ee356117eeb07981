#!/usr/bin/env python3
"""Writes fuzz/corpus/post/abime/ and fuzz/corpus/post/abime_tour/: the shipped milling and turning
definitions damaged as files are damaged. Run it again only to change the corpus (after a change
of data/pp_F/ISO_NGC.VekPPF or data/pp_T/TOUR_ISO.VekPPT); the files are committed."""
import os
import shutil

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
out = os.path.join(root, "fuzz", "corpus")

def definitions_abimees(source, dossier, extension, mots=False):
    """A definition damaged as a file is damaged: cut at the end of each syntax (and inside the
    last one), each line of its last syntax missing, each two neighbouring lines of it swapped,
    and lines of the tool change, the operation start and end and the program end missing.
    Each must be refused at load naming file and line, or load and code the same program
    (nccode/tests/coder_test.cpp for the milling one, nccode/tests/cycles_tournage_test.cpp for
    the turning one)."""
    with open(os.path.join(root, "data", source), "rb") as f:
        lines = f.read().split(b"\n")
    if lines and lines[-1] == b"":
        lines.pop()
    folder = os.path.join(out, "post", dossier)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)

    def write(name, ls):
        with open(os.path.join(folder, name + extension), "wb") as f:
            f.write(b"\n".join(ls) + b"\n")

    starts = [i for i, l in enumerate(lines) if l.startswith(b"SYNTAXE ")]
    for k, i in enumerate(starts[1:], start=1):
        write("coupe_apres_syntaxe_%02d" % k, lines[:i])
    last = starts[-1]
    for i in range(last + 1, len(lines)):
        write("coupe_ligne_%d" % (i + 1), lines[:i])
    if mots:
        # The file cut inside the last line of its last syntax, after each of its words.
        mots_derniere = lines[-1].split(b" ")
        for k in range(1, len(mots_derniere)):
            if mots_derniere[k - 1]:
                write("coupe_ligne_%d_mot_%d" % (len(lines), k), lines[:-1] + [b" ".join(mots_derniere[:k])])
    # The last syntax's own lines, and the comment lines before it.
    first = last
    while first > 0 and lines[first - 1].startswith(b"#"):
        first -= 1
    for i in range(first, len(lines)):
        write("sans_ligne_%d" % (i + 1), lines[:i] + lines[i + 1:])
    for i in range(first, len(lines) - 1):
        write("echange_lignes_%d_%d" % (i + 1, i + 2), lines[:i] + [lines[i + 1], lines[i]] + lines[i + 2:])
    # Lines of the tool change, the operation start and end, and the program end.
    for syntaxe in (b"SYNTAXE 3 ", b"SYNTAXE 9 ", b"SYNTAXE 10 ", b"SYNTAXE 11 "):
        i = next(k for k, l in enumerate(lines) if l.startswith(syntaxe)) + 1
        while i < len(lines) and lines[i].startswith(b" "):
            write("sans_ligne_%d" % (i + 1), lines[:i] + lines[i + 1:])
            if i + 1 < len(lines) and lines[i + 1].startswith(b" "):
                write("echange_lignes_%d_%d" % (i + 1, i + 2), lines[:i] + [lines[i + 1], lines[i]] + lines[i + 2:])
            i += 1


definitions_abimees(os.path.join("pp_F", "ISO_NGC.VekPPF"), "abime", ".VekPPF")
definitions_abimees(os.path.join("pp_T", "TOUR_ISO.VekPPT"), "abime_tour", ".VekPPT", mots=True)
