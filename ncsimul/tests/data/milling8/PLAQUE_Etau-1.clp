[[bride]]


[Version]

Version ft = 0.2
Version = 1.0


[General]
num = 0
nom = PLAQUE_Etau-1.clp
couleur = 7 0 0 255
objet_set_tol = 1.000000
objet_set_tol_revol = 1.000000
element taille = 1

[element 0:nouvelle_section]
type = 3
bmin = -50.000000 - 50.000000 - 50.000000
bmax = 50.000000 50.000000 50.000000
rmin = 0.000000
rmax = 0.000000
lmin = 0.000000
lmax = 0.000000
offset = 0
offset_value = 10.000000
offset_zmini = 0.000000
offset_dir = 4
Nom = PLAQUE_Etau-1.STL
Format = 10
TolPiece = 1.000000
TolPieceRevol = .000000
Layer sel =
Repere = 0
m_s_repere =
Repere particulier 0 = 1.000000;0.000000;0.000000;
Repere particulier 1 = 0.000000;1.000000;0.000000;
Repere particulier 2 = 0.000000;0.000000;1.000000;
Repere particulier 3 = 0.000000 0.000000 0.000000
Rotation = 0.000000;0.000000;0.000000;
Translation = 0.000000 0.000000 0.000000
Symetrie = 3
Unite = 0
profil nom =
profil axe = 4
revolution_axe_modele = 2
revolution_axe_rotation = 2
objet_origine_correct = 0
objet_refacetise_correct = 0
objet_approx_correct = 0
validation_complete = 0
