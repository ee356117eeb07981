[[bride]]

[Version]
Version ft = 0.2
Version = 1.0

[General]
num = 0
***
couleur = 7
objet_set_tol = 1.000000
element taille = 1

[element 0:nouvelle_section]
type = 3
bmin = 0.000000 0.000000 0.000000
bmax = 0.000000 0.000000 0.000000
offset = 0
***
Format = 10
TolPiece = 1.000000
Repere = 0
***
Translation = 0.000000 0.000000 0.000000
Symetrie = 3
validation_complete = 0
