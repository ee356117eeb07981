// The smallest milling definition the coder accepts, shared by the coder's tests: program start and
// end, tool change, operation start and end with radius compensation, rapid, feed and contour.
#pragma once

#include "runtime/values.h"

namespace coder_test {

inline const char* const kMini = R"DEF(VEKPP 1
ExtensionCN iso
IncrementBloc 1
VitesseRapide 1000
TempsChangeOutil1 0.5
TempsChangeOutil2 1
MOT 4001 G0 "G0" espace annule=G1
MOT 4002 G1 "G1" espace modal annule=G0
MOT 4003 G40 "G40" espace
MOT 4004 G41 "G41" espace
MOT 4005 G42 "G42" espace
MOT 5001 DERNIER " DERNIER"
MOT 5002 FIN " M30"
MOT 5003 DEBUT " DEBUT"
MOT 6000 N "N" decimales=0 mini=1 = V8065
MOT 6001 X " X" decimales=3 modal = V8001
MOT 6002 Y " Y" decimales=3 modal = V8002
MOT 6003 Z " Z" decimales=3 modal = V8003
MOT 6004 T " T" decimales=0 = V8038
MOT 6005 K " K" decimales=0 = 10 / V8100
MOT 6006 TS " TS" decimales=0 = V8040
MOT 7001 OP " OP " = T9003
SYNTAXE 1 1001
  MOTS N DEBUT @FIN_BLOC
SYNTAXE 2 1002
SYNTAXE 3 1003
  MOTS N FIN @FIN_BLOC
SYNTAXE 4 1004
SYNTAXE 5 1005
SYNTAXE 6 1006
SYNTAXE 7 1007
SYNTAXE 8 1008
SYNTAXE 9 1009
  VARIANTE 1091 SI L8502
    MOTS N T TS DERNIER @FIN_BLOC
  VARIANTE 1092 SI NOT L8502
    MOTS N T TS @FIN_BLOC
SYNTAXE 10 1010
  MOTS N OP K @FIN_BLOC APPROCHE CORRECTION
SYNTAXE 11 1011
  VARIANTE 1111 SI V8083 <> 0
    MOTS N G40 @FIN_BLOC
SYNTAXE 12 1012
  MOTS N G0 X Y Z @FIN_BLOC
SYNTAXE 13 1013
  MOTS N G1 X Y Z @FIN_BLOC
SYNTAXE 14 1014
  MOTS N G1 X Y Z @FIN_BLOC
SYNTAXE 15 1015
SYNTAXE 16 1016
SYNTAXE 17 1017
SYNTAXE 18 1018
SYNTAXE 19 1019
SYNTAXE 20 1020
SYNTAXE 21 1021
SYNTAXE 22 1022
SYNTAXE 23 1023
SYNTAXE 24 1024
SYNTAXE 25 1025
SYNTAXE 26 1026
SYNTAXE 27 1027
SYNTAXE 28 1028
SYNTAXE 29 1029
SYNTAXE 30 1030
SYNTAXE 31 1031
SYNTAXE 32 1032
SYNTAXE 33 2006 APPROCHE
  MOTS @MOUVEMENT
SYNTAXE 34 3004 CORRECTION
  VARIANTE 3041 SI V8083 = 1
    MOTS N G41 @FIN_BLOC
  VARIANTE 3042 SI V8083 = -1
    MOTS N G42 @FIN_BLOC
)DEF";

// One toolpath record: its type and point, the rest zero.
inline void Record(rt::ValueCollection& c, double type, double x, double y, double z) {
  for (double v : {type, x, y, z, 0.0, 0.0, 0.0, 0.0}) c.Add(v);
}

}  // namespace coder_test
