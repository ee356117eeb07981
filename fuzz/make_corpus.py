#!/usr/bin/env python3
"""Writes fuzz/corpus/: one small damaged file per fault the readers must refuse (and a few
whole files they must load), from the example documents. Run it again only to change the
corpus; the files are committed and corpus/attendu.txt says what each reader must answer."""
import os
import shutil
import sqlite3
import struct
import sys

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
examples = os.path.join(root, "examples")
out = os.path.join(root, "fuzz", "corpus")
expected = []


def small(path):
    """Smallest pages: the corpus stays small and the readers see the same tables."""
    db = sqlite3.connect(path)
    db.execute("PRAGMA page_size = 1024")
    db.execute("VACUUM")
    db.close()


def copy(example, name, sql=None):
    path = os.path.join(out, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    shutil.copyfile(os.path.join(examples, example), path)
    db = sqlite3.connect(path)
    if sql:
        db.executescript(sql)
    db.commit()
    db.close()
    small(path)
    return path


def expect(reader, name, outcome, text):
    expected.append("\t".join([reader, name, outcome, text]))


def blob(values):
    return "x'" + struct.pack("<%dd" % len(values), *values).hex() + "'"


# ---- CAD parts -----------------------------------------------------------------------------
copy("Plaque.sldprt", "cad/entiere.sldprt")
expect("piece", "cad/entiere.sldprt", "charge", "solide, 20 noms")
copy("Plaque.sldprt", "cad/sans_corps.sldprt", "DELETE FROM body")
expect("piece", "cad/sans_corps.sldprt", "refus", "corps absent")
copy("Plaque.sldprt", "cad/corps_vide.sldprt", "UPDATE body SET shape = x''")
expect("piece", "cad/corps_vide.sldprt", "refus", "entités nommées sans solide")
copy("Plaque.sldprt", "cad/sans_sous_fonctions.sldprt", "DROP TABLE subfeatures")
expect("piece", "cad/sans_sous_fonctions.sldprt", "refus", "table subfeatures absente")
copy("Plaque.sldprt", "cad/indice_texte.sldprt", "UPDATE names SET idx = 'douze' WHERE rowid = 4")
expect("piece", "cad/indice_texte.sldprt", "refus", "nombre entier attendu (idx)")
copy("Plaque.sldprt", "cad/nom_hors_solide.sldprt", "INSERT INTO names VALUES(2, 100000, 'Loin')")
expect("piece", "cad/nom_hors_solide.sldprt", "refus", "nom d'entité illisible (Loin)")
copy("Plaque.sldprt", "cad/segment_tronque.sldprt", "UPDATE sketch_segments SET points = substr(points, 1, 13)")
expect("piece", "cad/segment_tronque.sldprt", "refus", "suite de nombres tronquée (points)")
copy("Plaque.sldprt", "cad/contour_texte.sldprt",
     "UPDATE sketch_segments SET outline = %s WHERE rowid = 1" % blob([0, 1e300, 1, 2]))
expect("piece", "cad/contour_texte.sldprt", "refus", "contour de texte illisible")
# A chain of 3,000 sub-features, each under the one before: loaded whole.
copy("Plaque.sldprt", "cad/chaine_profonde.sldprt",
     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
     "INSERT INTO subfeatures SELECT 100 + i, CASE i WHEN 1 THEN 'Perçage2' ELSE 'F' || (i - 1) END, "
     "'F' || i, 'Chaine' FROM n")
expect("piece", "cad/chaine_profonde.sldprt", "charge", "3001 sous-fonctions, 15 segments")

# ---- CAD assemblies (beside the part they hold) --------------------------------------------
copy("Brut_Plaque.sldprt", "cad/Brut_Plaque.sldprt")
copy("exemple.SLDASM", "cad/soi.SLDASM",
     "DELETE FROM components WHERE name <> 'Brut_Plaque-1'; UPDATE components SET path = 'soi.SLDASM'")
expect("assemblage", "cad/soi.SLDASM", "refus", "assemblage circulaire")
copy("exemple.SLDASM", "cad/cycle_a.SLDASM",
     "DELETE FROM components WHERE name <> 'Brut_Plaque-1'; UPDATE components SET path = 'cycle_b.SLDASM'")
copy("exemple.SLDASM", "cad/cycle_b.SLDASM",
     "DELETE FROM components WHERE name <> 'Brut_Plaque-1'; UPDATE components SET path = 'cycle_a.SLDASM'")
expect("assemblage", "cad/cycle_a.SLDASM", "refus", "cycle_a.SLDASM → ")
expect("assemblage", "cad/cycle_b.SLDASM", "refus", "cycle_b.SLDASM → ")
nan = "x'" + "ff" * 128 + "'"
copy("exemple.SLDASM", "cad/position_nan.SLDASM",
     "DELETE FROM components WHERE name <> 'Brut_Plaque-1'; UPDATE components SET xform = " + nan)
expect("assemblage", "cad/position_nan.SLDASM", "refus", "position de composant illisible (Brut_Plaque-1)")
copy("exemple.SLDASM", "cad/position_zero.SLDASM",
     "DELETE FROM components WHERE name <> 'Brut_Plaque-1'; UPDATE components SET xform = zeroblob(128)")
expect("assemblage", "cad/position_zero.SLDASM", "refus", "position de composant illisible (Brut_Plaque-1)")
copy("exemple.SLDASM", "cad/assemblage.SLDASM",
     "DELETE FROM components WHERE name <> 'Brut_Plaque-1'; DELETE FROM coordsys WHERE component <> ''")
expect("assemblage", "cad/assemblage.SLDASM", "charge", "1 composants")

# ---- CAM documents -------------------------------------------------------------------------
# Toolpaths are dropped from the copies: the files stay small and nothing else changes.
light = "UPDATE operations SET colTrajet = NULL, colTrajet2 = NULL, FilTrajet = NULL, FilTrajet2 = NULL;"
copy("exemple.Vek", "cam/entier.ardel", light)
expect("document", "cam/entier.ardel", "charge", "1 phases")
copy("exemple.Vek", "cam/version_enorme.ardel",
     light + "UPDATE ardel_meta SET value = '99999999999999999999' WHERE key = 'version'")
expect("document", "cam/version_enorme.ardel", "refus", "Version de document illisible")
copy("exemple.Vek", "cam/adapt_texte.ardel", light + "UPDATE outils SET AdaptD1 = 'douze'")
expect("document", "cam/adapt_texte.ardel", "refus", "nombre attendu dans outils.AdaptD1")
copy("exemple.Vek", "cam/arrosage_texte.ardel", light + "UPDATE operations SET Arrosage = 'abc'")
expect("document", "cam/arrosage_texte.ardel", "refus", "nombre attendu dans operations.Arrosage")
copy("exemple.Vek", "cam/colonne_renommee.ardel", light + "ALTER TABLE outils RENAME COLUMN AdaptD1 TO Adapt")
expect("document", "cam/colonne_renommee.ardel", "refus", "colonne AdaptD1 absente de la table outils")
copy("exemple.Vek", "cam/diametre_negatif.ardel", light + "UPDATE outils SET Diametre = -5 WHERE pos = 1")
expect("document", "cam/diametre_negatif.ardel", "refus", "valeur négative dans outils.Diametre (outil ")
copy("exemple.Vek", "cam/decalage_infini.ardel", light + "UPDATE outils SET DecCor2X = -1e999 WHERE pos = 1")
expect("document", "cam/decalage_infini.ardel", "refus", "valeur hors limites dans outils.DecCor2X (outil ")
copy("exemple.Vek", "cam/phase_absente.ardel", light + "UPDATE document SET NumPhaseCour = 999")
expect("document", "cam/phase_absente.ardel", "refus", "phase courante 999 absente")
# The columns of a table in the opposite order: read by name, the same document.
path = copy("exemple.Vek", "cam/colonnes_inversees.ardel", light)
db = sqlite3.connect(path)
cols = [r[1] for r in db.execute("PRAGMA table_info(outils)")]
db.executescript("CREATE TABLE t AS SELECT %s FROM outils; DROP TABLE outils; ALTER TABLE t RENAME TO outils;"
                 % ", ".join('"%s"' % c for c in reversed(cols)))
db.close()
small(path)
expect("document", "cam/colonnes_inversees.ardel", "charge", "outils")

# ---- settings store ------------------------------------------------------------------------
os.makedirs(os.path.join(out, "registre"), exist_ok=True)
with open(os.path.join(out, "registre", "mixte.txt"), "wb") as f:
    f.write("# réglages de l'atelier\r\n".encode("utf-8"))
    f.write(b"3\tSoftware\\Autre\tNom\tvaleur\r\n")
    f.write(b"1\tSoftware\\CORVANE\\ARDEL_SW\\Settings\tA\tB\tcinq\r\n")
    f.write(b"2\tSoftware\\Vieux\tChemin\tC:\\Pi\xe8ce.sldprt\r\n")
    f.write("1\tSoftware\\CORVANE\\ARDEL_SW\\Settings\tDernier\t/home/u/Pièce 1.sldprt\n".encode("utf-8"))
expect("registre", "registre/mixte.txt", "charge", "Dernier = /home/u/Pièce 1.sldprt")

# ---- entity-template lists -----------------------------------------------------------------
good = ["***", "3", "Poche", "Poche standard", "Defaut", "***", "6", "Trou", "Trou", "", "***"]


def eu(folder, data):
    os.makedirs(os.path.join(out, "eu", folder), exist_ok=True)
    with open(os.path.join(out, "eu", folder, "EU.LST"), "wb") as f:
        f.write(data)
    return "eu/%s/EU.LST" % folder


expect("liste-eu", eu("cr", "\r".join(good).encode("utf-8") + b"\r"), "charge", "2 modèles")
expect("liste-eu", eu("utf16", "\r\n".join(good).encode("utf-16")), "refus", "encodage UTF-16")
expect("liste-eu", eu("vide", b""), "refus", "fichier vide")
broken = good[:5] + good[6:]  # the first record's "***" lost
expect("liste-eu", eu("sans_fin", "\r\n".join(broken).encode("utf-8") + b"\r\n"), "refus", "sans *** de fin")

# ---- post-processor definitions and the operation-type list --------------------------------
def raw(src, name, data=None):
    path = os.path.join(out, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(os.path.join(root, "data", src), "rb") as f:
        content = f.read()
    with open(path, "wb") as f:
        f.write(content if data is None else data(content))
    return name


expect("post", raw("pp_F/ISO_NGC.VekPPF", "post/ISO_NGC.VekPPF"), "charge", "38 syntaxes")
expect("post", raw("pp_F/ISO_NGC.VekPPF", "post/tronque.VekPPF", lambda b: b[:3000]), "refus", "ligne 62")
expect("liste-oper", raw("VekOper/OPER.LST", "oper/OPER.LST"), "charge", "161 opérations")
expect("liste-oper", raw("VekOper/OPER.LST", "oper/texte/OPER.LST", lambda b: b.replace(b"***\r\n1\r\n", b"***\r\nun\r\n", 1)),
       "refus", "erreur 13")

# OPER.LST damaged: cut short, in UTF-16, with CR alone, empty, and a folder of that name.
oper_src = os.path.join(root, "data", "VekOper", "OPER.LST")
with open(oper_src, "rb") as f:
    oper_bytes = f.read()
expect("liste-oper", raw("VekOper/OPER.LST", "oper/tronque/OPER.LST", lambda b: b[:len(b) // 2]), "refus",
       "sans *** de fin (fichier tronqué)")
expect("liste-oper", raw("VekOper/OPER.LST", "oper/utf16/OPER.LST", lambda b: b.decode("utf-8").encode("utf-16")),
       "refus", "ligne 1 : encodage UTF-16")
expect("liste-oper", raw("VekOper/OPER.LST", "oper/cr/OPER.LST", lambda b: b.replace(b"\r\n", b"\r")), "charge",
       "161 opérations")
expect("liste-oper", raw("VekOper/OPER.LST", "oper/vide/OPER.LST", lambda b: b""), "refus", "fichier vide")
os.makedirs(os.path.join(out, "oper", "dossier", "OPER.LST"), exist_ok=True)
with open(os.path.join(out, "oper", "dossier", "OPER.LST", "LISEZMOI"), "w") as f:
    f.write("Un dossier nommé comme la liste : le lecteur le refuse.\n")
expect("liste-oper", "oper/dossier/OPER.LST", "refus", "dossier au lieu d'un fichier")
# EU.LST whose separator lines have blanks around them: the same two templates.
spaced = [(" *** " if l == "***" else l) for l in good]
expect("liste-eu", eu("separateurs", "\r\n".join(spaced).encode("utf-8") + b"\r\n"), "charge", "2 modèles")

# ---- tool libraries ------------------------------------------------------------------------
schema = open(os.path.join(root, "tools", "bases", "schema.sql"), encoding="utf-8").read()
rows = [l for l in open(os.path.join(root, "tools", "bases", "Fraisage.sql"), encoding="utf-8")
        if l.startswith("INSERT")][:3]


def library(name, sql=None, create=schema):
    path = os.path.join(out, "biblio", name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if os.path.exists(path):
        os.remove(path)
    db = sqlite3.connect(path)
    db.executescript(create)
    db.executescript("".join(rows))
    if sql:
        db.executescript(sql)
    db.commit()
    db.close()
    small(path)
    return "biblio/" + name


whole = "3 outils (Fraise 2 tailles Ø4 D4 L11, "
expect("bibliotheque", library("entiere.mdb"), "charge", whole)
# Columns read by position: names that no query uses are free, and the same tools load.
expect("bibliotheque", library("colonnes_renommees.mdb", "ALTER TABLE Outils RENAME COLUMN RayonBec TO Rayon; "
                               "ALTER TABLE Outils RENAME COLUMN NbDents TO Dents"), "charge", whole)
expect("bibliotheque", library("diametre_texte.mdb", "UPDATE Outils SET \"Diamètre\" = 'douze' WHERE \"Index\" = 2"),
       "refus", "colonne Diamètre : nombre attendu (douze)")
expect("bibliotheque", library("diametre_negatif.mdb", "UPDATE Outils SET \"Diamètre\" = -4 WHERE \"Index\" = 3"),
       "refus", "colonne Diamètre : valeur négative (-4)")
expect("bibliotheque", library("arrosage_hors.mdb", "UPDATE Outils SET Arrosage = 9 WHERE \"Index\" = 1"),
       "refus", "colonne Arrosage : valeur hors limites (9)")
expect("bibliotheque", library("colonne_absente.mdb", "ALTER TABLE Outils DROP COLUMN IndexBC; "
                               "ALTER TABLE Outils DROP COLUMN BanqueCoupe; ALTER TABLE Outils DROP COLUMN DiamCorps"),
       "refus", "colonne 57 absente de la table Outils")

# ---- thread tables -------------------------------------------------------------------------
with open(os.path.join(root, "data", "User", "Filet_E.dat"), "rb") as f:
    filets = f.read()


def table(folder, data):
    path = os.path.join(out, "filets", folder, "Filet_E.dat")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    return "filets/%s/Filet_E.dat" % folder


lines = filets.split(b"\r\n")
m20 = lines.index(b"M20")
expect("filets", table("entiere", filets), "charge", "101 filets")
expect("filets", table("cr", filets.replace(b"\r\n", b"\r")), "charge", "101 filets")
expect("filets", table("lf", filets.replace(b"\r\n", b"\n")), "charge", "101 filets")
expect("filets", table("tronque", b"\r\n".join(lines[:m20 + 3])), "refus",
       "ligne %d : filet M20 incomplet" % (m20 + 4))
bad = list(lines)
bad[m20 + 1] = b"abc"
expect("filets", table("pas_texte", b"\r\n".join(bad)), "refus", "ligne %d : pas du filet M20 illisible (abc)" % (m20 + 2))
bad = list(lines)
bad[m20 + 2] = b"-1.5"
expect("filets", table("profondeur_negative", b"\r\n".join(bad)), "refus",
       "ligne %d : profondeur du filet M20 hors limites (-1.5)" % (m20 + 3))

# ---- files loaded in part without a word, before: refused now, naming file and line or table ----
# A library cut short (blank tools with D0 read from it before), a tool without a diameter.
full_rows = [l for l in open(os.path.join(root, "tools", "bases", "Fraisage.sql"), encoding="utf-8")
             if l.startswith("INSERT")]
path = os.path.join(out, "biblio", "tronquee.mdb")
if os.path.exists(path):
    os.remove(path)
db = sqlite3.connect(path)
db.execute("PRAGMA page_size = 1024")
db.executescript(schema)
db.executescript("".join(full_rows))
db.commit()
db.close()
with open(path, "rb") as f:
    data = f.read()
with open(path, "wb") as f:
    f.write(data[:len(data) * 2 // 3 // 1024 * 1024])
expect("bibliotheque", "biblio/tronquee.mdb", "refus", "tronquee.mdb : bibliothèque endommagée (")
expect("bibliotheque", library("diametre_nul.mdb", "UPDATE Outils SET \"Diamètre\" = 0 WHERE \"Index\" = 2"),
       "refus", "colonne Diamètre : diamètre absent ou nul (0)")
nullable = schema.replace('"Diamètre" REAL NOT NULL,', '"Diamètre" REAL,')
assert nullable != schema
expect("bibliotheque", library("diametre_null.mdb", "UPDATE Outils SET \"Diamètre\" = NULL WHERE \"Index\" = 2",
                               create=nullable),
       "refus", "colonne Diamètre : diamètre absent ou nul (NULL)")
# OPER.LST cut just after its header's "***", or ending on a section without operations.
head = oper_bytes[:oper_bytes.index(b"***\r\n") + 5]
expect("liste-oper", raw("VekOper/OPER.LST", "oper/entete_seul/OPER.LST", lambda b: head), "refus",
       "ligne 3 : aucune section après l'en-tête (fichier tronqué)")
n = oper_bytes.count(b"\r\n")
expect("liste-oper", raw("VekOper/OPER.LST", "oper/section_vide/OPER.LST", lambda b: b + b"99\r\nVide\r\n***\r\n"),
       "refus", "ligne %d : section 99 sans opération (fichier tronqué)" % (n + 3))
# EU.LST whose kind line is a word, or a number beyond 16 bits: the file and the line named.
bad = list(good)
bad[5 + 1] = "trois"
expect("liste-eu", eu("type_texte", "\r\n".join(bad).encode("utf-8") + b"\r\n"), "refus",
       "EU.LST : ligne 7 : type d'entité illisible (trois) : Type incompatible")
bad[5 + 1] = "99999"
expect("liste-eu", eu("type_enorme", "\r\n".join(bad).encode("utf-8") + b"\r\n"), "refus",
       "EU.LST : ligne 7 : type d'entité illisible (99999) : Dépassement de capacité")
# A milling definition that lost the line of its tapping variant, coding the example's holes
# (toolpaths kept): the tapping operations are refused, not left out of the program.
copy("exemple.Vek", "codage/document.ardel", "UPDATE operations SET FilTrajet = NULL, FilTrajet2 = NULL;")
expect("codage", raw("pp_F/ISO_NGC.VekPPF", "codage/entiere.VekPPF"), "charge", "lignes, 2 G84")
expect("codage", raw("pp_F/ISO_NGC.VekPPF", "codage/sans_variante_taraudage.VekPPF",
                     lambda b: b.replace(b"  VARIANTE 1202 SI NOT L8516\n", b"").replace(b"  VARIANTE 1202 SI NOT L8516\r\n", b"")),
       "refus", "IMPOSSIBLE DE CODER L'OPERATION TROU D8.5 1 TARAUDAGE")

with open(os.path.join(out, "attendu.txt"), "w", encoding="utf-8", newline="\n") as f:
    f.write("# reader\tfile\toutcome (charge: loaded whole, refus: refused)\ttext of the message\n")
    f.write("\n".join(expected) + "\n")
print("%d files" % len(expected), file=sys.stderr)
