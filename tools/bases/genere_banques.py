# Generates the rows of the cutting-data banks (BC_Fraisage.sql, BC_Tournage.sql); the default
# bank is built from both.
# Run by hand when the rows change: python3 genere_banques.py <out.sql> fraisage|tournage|defaut
import math, sys
out = sys.argv[1]

MAT = [  # (Matiere, Nuance, factor Vc, factor f, ISO)
    ("Acier", "C45", 1.0, 1.0),
    ("Inox", "X5CrNi18-10", 0.6, 0.8),
    ("Fonte", "EN-GJL-250", 0.85, 1.1),
    ("Aluminium", "AlSi7Mg", 2.8, 1.3),
]
OPS = [("R", "Ebauche", 1.0, 1.0, 1.0), ("M", "Demi-finition", 1.1, 0.75, 0.5), ("F", "Finition", 1.25, 0.5, 0.2)]
COND = {1: 1.1, 2: 1.0, 3: 0.8}

def r3(x):
    return round(x + 0.0, 3)

rows = []
def row(mat, nuance, comm, rayon, fam, sf, plaq, dimp, dmin, dmax, op, cond, f, vc, ap, tvie, source="ARDEL"):
    rows.append([mat, nuance, comm, r3(rayon), fam, sf, plaq, r3(dimp), r3(dmin), r3(dmax),
                 None, None, None, None, None, None, None, op, cond,
                 r3(f), r3(f * 0.9), r3(f * 1.3), r3(f * 1.2), r3(f * 0.7), r3(f * 0.6),
                 r3(vc), r3(vc * 1.2), r3(vc * 0.8), r3(ap), r3(ap * 1.5), r3(ap * 0.3), tvie, source])

# Milling and holes: family, sub-family, label, base Vc (C45 carbide), base f per tooth at D 10,
# base ap as a fraction of D, diameter ranges, nose radius, life.
MILL = [
    ("FM", "2T", "Fraise 2 tailles", 120, 0.05, 0.5, [(0, 6), (6, 12), (12, 20), (20, 32)], 0, 15),
    ("FM", "3T", "Fraise 3 tailles", 110, 0.05, 0.5, [(0, 6), (6, 12), (12, 20), (20, 32)], 0, 15),
    ("FM", "EB", "Fraise d'ébauche", 90, 0.06, 1.0, [(0, 12), (12, 20), (20, 40)], 0, 20),
    ("FM", "RA", "Fraise torique", 150, 0.05, 0.4, [(0, 12), (12, 20)], 1, 15),
    ("FM", "SPH", "Fraise sphérique", 150, 0.04, 0.2, [(0, 8), (8, 16)], 3, 15),
    ("FM", "TO", "Fraise à tourillonner", 100, 0.04, 0.3, [(0, 0)], 0, 15),
    ("FM", "CY", "Fraise cylindrique", 100, 0.05, 0.8, [(0, 0)], 0, 15),
    ("FM", "CH", "Fraise à chanfreiner", 100, 0.04, 0.2, [(0, 0)], 0, 15),
    ("FM", "CH1", "Fraise à chanfreiner à bout plat", 100, 0.04, 0.2, [(0, 0)], 0, 15),
    ("FM", "CHT", "Fraise à chanfreiner et tourillonner", 90, 0.04, 0.3, [(0, 0)], 0, 15),
    ("FM", "", "Fraise monobloc (toute sous-famille)", 100, 0.04, 0.4, [(0, 0)], 0, 15),
    ("FP", "S45", "Surfaceuse à 45°", 220, 0.15, 0.06, [(0, 50), (50, 100)], 0.8, 30),
    ("FP", "S75", "Surfaceuse à 75°", 210, 0.14, 0.06, [(0, 0)], 0.8, 30),
    ("FP", "SD", "Surfaceuse dressage", 200, 0.12, 0.04, [(0, 0)], 0.8, 30),
    ("FP", "SDO", "Surfaceuse dressage à 90°", 200, 0.12, 0.06, [(0, 0)], 0.8, 30),
    ("FP", "CY", "Fraise cylindrique à plaquettes", 200, 0.1, 0.3, [(0, 25), (25, 50)], 0.8, 30),
    ("FP", "EB", "Fraise d'ébauche à plaquettes", 180, 0.12, 0.4, [(0, 0)], 0.8, 30),
    ("FP", "TO", "Fraise torique à plaquettes", 200, 0.12, 0.1, [(0, 0)], 4, 30),
    ("FP", "FI", "Fraise de finition à plaquettes", 240, 0.08, 0.02, [(0, 0)], 0.8, 30),
    ("FO", "CU", "Foret carbure", 80, 0.014, 0, [(0, 5), (5, 10), (10, 20)], 0, 20),
    ("FO", "CE", "Foret à centrer", 30, 0.004, 0, [(0, 0)], 0, 20),
    ("FO", "PO", "Foret à pointer", 40, 0.006, 0, [(0, 0)], 0, 20),
    ("FO", "AL", "Foret aléseur", 60, 0.012, 0, [(0, 0)], 0, 20),
    ("FO", "ETLA", "Foret étagé", 70, 0.012, 0, [(0, 0)], 0, 20),
    ("FO", "PL", "Foret à plaquettes", 180, 0.004, 0, [(0, 0)], 0, 20),
    ("TA", "MA", "Taraud machine", 10, 0, 0, [(0, 0)], 0, 60),
    ("TA", "FL", "Taraud à refouler", 15, 0, 0, [(0, 0)], 0, 60),
    ("AL", "CY", "Alésoir cylindrique", 12, 0.005, 0.1, [(0, 0)], 0, 45),
    ("BA", "AL", "Barre d'alésage", 150, 0.08, 1.0, [(0, 0)], 0.4, 20),
    # Last, so that the rows before keep their Index.
    ("FO", "AC", "Foret acier rapide", 25, 0.012, 0, [(0, 5), (5, 10), (10, 20)], 0, 20),
]

def mill_rows(first_index_rows):
    # The rows named by the shipped libraries' IndexBC come first (Index 1 to 14).
    named = [("FM", "2T"), ("FM", "3T"), ("FM", "EB"), ("FM", "RA"), ("FM", "SPH"), ("FM", "CH"),
             ("FP", "S45"), ("FP", "CY"), ("FO", "CU"), ("FO", "CE"), ("FO", "PL"), ("TA", "MA"),
             ("AL", "CY"), ("BA", "AL")]
    base = {(m[0], m[1]): m for m in MILL}
    for fam, sf in named:
        _, _, lab, vc, f, apf, _, rayon, tvie = base[(fam, sf)]
        d = 10
        fz = f if fam not in ("FO", "AL") else f * d
        if fam == "TA": fz = 1.5
        row("Acier", "C45", lab + " - toutes dimensions", rayon, fam, sf, "", 0, 0, 0, "R", 0, fz, vc, max(apf * d, 0), tvie)
    for fam, sf, lab, vc, f, apf, ranges, rayon, tvie in MILL:
        for (dmin, dmax) in ranges:
            d = (dmin + dmax) / 2 if dmax else 10
            for mat, nuance, kv, kf in MAT:
                for op, oplab, ov, of, oap in OPS:
                    if fam in ("FO", "TA", "AL") and op != "R":
                        continue
                    fz = f if fam not in ("FO", "AL") else f * d
                    if fam == "TA": fz = 1.5
                    conds = [0] if (dmin, dmax) != (0, 0) or fam != "FM" else [1, 2, 3]
                    for c in conds:
                        kc = COND.get(c, 1.0)
                        comm = f"{lab} {oplab}" + (f" Ø{dmin:g} à {dmax:g}" if dmax else "")
                        row(mat, nuance, comm, rayon, fam, sf, "", 0, dmin, dmax, op, c,
                            fz * kf * of, vc * kv * ov * kc, apf * d * oap, tvie)

# Turning: insert rows by shape letter and size, grooving, parting, threading.
TURN_INSERTS = [
    # fam, sub-family ("" every), letter, size, label, nose radius, base f/rev, Vc, ap
    ("TE", "", "C", 12, "CNMG 12", 0.8, 0.25, 200, 2.5),
    ("TE", "", "C", 9, "CCMT 09", 0.4, 0.15, 220, 1.5),
    ("TE", "", "D", 15, "DNMG 15", 0.8, 0.2, 220, 2.0),
    ("TE", "", "V", 16, "VBMT 16", 0.4, 0.1, 240, 1.0),
    ("TE", "", "W", 8, "WNMG 08", 0.8, 0.25, 200, 3.0),
    ("TI", "", "C", 9, "CCMT 09", 0.4, 0.12, 180, 1.0),
    ("TI", "", "D", 11, "DCMT 11", 0.4, 0.1, 180, 0.8),
]
TURN_OTHER = [
    ("TE", "GR", "Gorge", 0.2, 0.08, 120, 3),
    ("TE", "GP", "Gorge profonde", 0.2, 0.07, 110, 4),
    ("TE", "GF", "Gorge frontale", 0.2, 0.06, 100, 3),
    ("TE", "GA", "Gorge axiale", 0.2, 0.06, 100, 3),
    ("TE", "TR", "Tronçonnage", 0.2, 0.06, 100, 3),
    ("TE", "FI", "Filetage", 0.1, 1.5, 120, 0.1),
    ("TI", "GR", "Gorge intérieure", 0.1, 0.05, 90, 2),
    ("TI", "FI", "Filetage intérieur", 0.1, 1.5, 100, 0.1),
]

def turn_rows():
    named = [("TE", "C", 12, "R"), ("TE", "C", 12, "F"), ("TE", "D", 15, "R"), ("TE", "V", 16, "F"),
             ("TE", "GR", None, "R"), ("TE", "TR", None, "R"), ("TE", "FI", None, "R"),
             ("TI", "C", 9, "R"), ("TI", "GR", None, "R"), ("TI", "FI", None, "R")]
    for fam, key, size, op in named:
        if size is not None:
            ins = next(t for t in TURN_INSERTS if t[0] == fam and t[2] == key and t[3] == size)
            _, sf, letter, sz, lab, rayon, f, vc, ap = ins
            o = next(x for x in OPS if x[0] == op)
            row("Acier", "C45", f"{lab} {o[1]}", rayon, fam, "", letter, sz, 0, 0, op, 0, f * o[3], vc * o[2], ap * o[4], 15)
        else:
            oth = next(t for t in TURN_OTHER if t[0] == fam and t[1] == key)
            _, sf, lab, rayon, f, vc, w = oth
            row("Acier", "C45", lab, rayon, fam, sf, "", 0, 0, 0, op, 0, f, vc, 0 if sf == "FI" else w, 15)
    for fam, sf, letter, sz, lab, rayon, f, vc, ap in TURN_INSERTS:
        for mat, nuance, kv, kf in MAT:
            for op, oplab, ov, of, oap in OPS:
                for c in (1, 2, 3):
                    kc = COND[c]
                    row(mat, nuance, f"{lab} {oplab}", rayon, fam, sf, letter, sz, 0, 0, op, c,
                        f * kf * of, vc * kv * ov * kc, ap * oap, 15)
    for fam, sf, lab, rayon, f, vc, w in TURN_OTHER:
        for mat, nuance, kv, kf in MAT:
            for op, oplab, ov, of, oap in OPS:
                if sf in ("FI", "TR") and op == "M":
                    continue
                fz = f if sf == "FI" else f * kf * of
                row(mat, nuance, f"{lab} {oplab}", rayon, fam, sf, "", 0, 0, 0, op, 0, fz, vc * kv * ov, 0 if sf == "FI" else w, 15)

def sql_value(v):
    if v is None: return "NULL"
    if isinstance(v, str): return "'" + v.replace("'", "''") + "'"
    if isinstance(v, float) and v == int(v): return str(int(v))
    return repr(v)

def write(path, header, start=1):
    with open(path, "w", encoding="utf-8", newline="\r\n") as fo:
        fo.write(header)
        for i, r in enumerate(rows):
            vals = ",".join(sql_value(v) for v in r + [start + i])
            fo.write(f"INSERT INTO CondCoupe VALUES ({vals});\n")

kind = sys.argv[2]
if kind == "fraisage":
    mill_rows(True)
    write(out, "-- Cutting-data bank of the shipped milling library (BC_Fraisage): rows 1 to 14 are the\n-- ones its tools name (IndexBC).\n")
elif kind == "tournage":
    turn_rows()
    write(out, "-- Cutting-data bank of the shipped turning library (BC_Tournage): rows 1 to 10 are the\n-- ones its tools name (IndexBC).\n")
else:
    sys.exit("kind: fraisage or tournage (the default bank is built from both, see tools/CMakeLists.txt)")
