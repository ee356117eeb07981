#pragma once
// The setup-sheet records: one described annotation of a sheet format (ClassAnnot), the
// setup document being written (ClassDoc) and one written sheet (ClassPage). Lengths in
// metres; the CAM values keep the data model's own units.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mirel {

struct ClassAnnot {
  std::string TypeNote;
  std::string Variable;
  std::string Format;
  double x = 0, Y = 0;
  double Longueur = 0, Hauteur = 0;
  std::int32_t Couleur = 0;
  std::int16_t Epaisseur = 0;
  std::string Police;
  std::int16_t Gras = 0;
  double InterLigne = 0;
  std::string Justification;
  std::string Test;
  std::string Valeur;
  double MargeItem = 0, MargeSousItem = 0;  // header only
};

struct ClassDoc {
  std::string FondPage;
  std::string NomFeuille;
  std::int16_t NumFeuille = 0;
  std::string InfoNbPage;
  bool nfEgaleNph = false;
  double LargPage = 0, HautPage = 0;
  std::string Item;
  double YdebItem = 0, MargeItem = 0, YdebSousItem = 0, MargeSousItem = 0;
  double HautItem = 0;
  double Yitem = 0, YsousItem = 0;
  double YminItem = 0, YminSousItem = 0;
  std::int16_t nbPhPage = 0, nbOutPage = 0, nbOpPage = 0;
  std::int16_t RepOut = 0, RepOper = 0;
  std::string Ensemble, Piece, Reference, Serie, Operateur;
  std::int16_t NumPhase = 0;
  std::string NomPhase, Machine, Commentaire, FichCN, NumProg;
  double TTCoupe = 0, TTImpro = 0, TMontage = 0;
  std::string Mip1, Mip2, Mip3, Map, PP;
  std::string Matiere;
  bool ChangeOut = false;
  std::string NomOutil, RefOutil;
  std::int16_t NumOutil = 0, Cor1 = 0, Cor2 = 0;
  double JaugeX = 0, JaugeZ = 0, Diametre = 0, DimPlaq = 0;
  std::string Plaquette;
  std::int16_t NbDents = 0, Vc = 0;
  std::int32_t N = 0, Vf = 0;
  double Fz = 0, Vie = 0;
  std::int16_t Arrosage = 0, SensRot = 0, Tournant = 0;
  std::string Adapt1, Adapt2, Attach, Tirette;
  double ToutCoupe = 0, ToutImpro = 0;
  std::string NomOper;
};

struct ClassPage {
  std::string nom;
  std::string NomPrec;
  std::int16_t index = 0;
};

using ListeAnnot = std::vector<std::shared_ptr<ClassAnnot>>;

}  // namespace mirel
