#include "setupdoc/sheets/ecriture.h"

#include <algorithm>

#include "cad/cad.h"
#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/textfile.h"
#include "setupdoc/sheets/annotations.h"
#include "setupdoc/sheets/description.h"
#include "setupdoc/sheets/feuilles.h"
#include "setupdoc/sheets/mise_en_page.h"

namespace mirel {

namespace {

std::string OuBlanc(const std::string& s) { return s.empty() ? " " : s; }

std::string NomFichier(const std::string& s) {
  const size_t bs = s.rfind('\\');
  return bs == std::string::npos ? s : s.substr(bs + 1);
}

void RemettreEntete(MirelEtat& etat, const std::shared_ptr<ClassAnnot>& entete) {
  if (entete) etat.colAnnot.insert(etat.colAnnot.begin(), entete);
}

void RemiseOutil(ClassDoc& d) {
  d.Adapt1 = d.Adapt2 = d.Attach = d.NomOper = d.NomOutil = d.Plaquette = d.RefOutil = d.Tirette = "";
  d.Arrosage = d.Cor1 = d.Cor2 = d.NbDents = d.NumOutil = d.SensRot = d.Vc = d.Tournant = 0;
  d.Diametre = d.DimPlaq = d.Fz = d.JaugeX = d.JaugeZ = d.Vie = 0;
  d.N = d.Vf = 0;
}

struct Run {
  explicit Run(MirelEtat& e) : etat(e) {}
  MirelEtat& etat;
  ClassDoc d;
  Compteurs c;
  std::vector<ClassPage> pages;
  int etape = 1;
  ModeleDocument m;

  // The 1-based positions of the records of each rank (0: none), ranks below 1 left out.
  template <class R, class Rang, class Garder>
  static void Creneaux(std::vector<std::int16_t>& slots, const ModeleCollection<R>& col, Rang rang,
                       Garder garder) {
    std::fill(slots.begin(), slots.end(), 0);
    for (int i = 1; i <= col->Count(); ++i) {
      const auto& r = rt::Obj(col->Item(i));
      if (!garder(r)) continue;
      const long k = rang(r);
      if (k < 1) continue;
      slots.at(static_cast<size_t>(k)) = rt::CInt(i);
    }
  }

  // False when a sheet was refused.
  bool Phases() {
    long maxOp = 0, maxOut = 0;
    for (int i = 1; i <= m.Operations->Count(); ++i) maxOp = std::max<long>(maxOp, m.Operations->Item(i)->OrdreOutil);
    for (int i = 1; i <= m.Outils->Count(); ++i) maxOut = std::max<long>(maxOut, m.Outils->Item(i)->NumOrdre);
    std::vector<std::int16_t> slotsOp(static_cast<size_t>(maxOp) + 1), slotsOut(static_cast<size_t>(maxOut) + 1);

    etape = 9;
    for (int ip = 1; ip <= m.Phases->Count(); ++ip) {
      const ModelePhase& ph = rt::Obj(m.Phases->Item(ip));
      etape = 10;
      const bool doc = ph.TypePhase == "P";
      d.NomPhase = OuBlanc(ph.DesignPhase);
      d.Machine = OuBlanc(ph.Machine);
      d.Commentaire = OuBlanc(ph.Comment);
      d.NumProg = doc ? " " : OuBlanc(ph.NumProg);
      d.FichCN = doc ? " " : OuBlanc(NomFichier(ph.FichCN));
      d.TTCoupe = ph.Tc;
      d.TMontage = ph.TMontage;
      d.TTImpro = ph.Ti;
      etape = 11;
      d.RepOut = d.RepOper = 0;
      RemiseOutil(d);
      etape = 12;
      d.Mip1 = d.Mip2 = d.Mip3 = d.Map = d.PP = " ";
      for (int i = 1; i <= m.Composants->Count(); ++i) {
        const auto& co = rt::Obj(m.Composants->Item(i));
        if (co.NumPhase != ph.NumPhase || co.TypeComposant != 2) continue;
        if (!co.MIP1.empty()) d.Mip1 = co.MIP1;
        if (!co.MIP2.empty()) d.Mip2 = co.MIP2;
        if (!co.MIP3.empty()) d.Mip3 = co.MIP3;
        if (!co.MAP.empty()) d.Map = co.MAP;
        if (!co.PortePiece.empty()) d.PP = co.PortePiece;
        break;
      }
      etape = 14;
      d.NumPhase = rt::CInt(d.NumPhase + 10.0);
      d.RepOut = d.RepOper = 0;
      if (!PlacerPhase(etat, d, c, pages)) return false;
      etape = 18;
      EcrireAnnotations(etat, "PHASE", d);
      etape = 19;
      d.YsousItem = d.Yitem - d.YdebSousItem;
      etape = 20;
      Creneaux(slotsOut, m.Outils, [](const ModeleOutil& o) { return o.NumOrdre; },
               [&](const ModeleOutil& o) { return o.NumPhase == ph.NumPhase; });
      c.outils = 0;
      etape = 22;
      for (size_t k = 1; k < slotsOut.size(); ++k) {
        if (slotsOut[k] < 1) continue;
        etape = 23;
        d.RepOut = rt::CInt(d.RepOut + 1.0);
        if (!PlacerOutil(etat, d, c, pages)) return false;
        etape = 27;
        const ModeleOutil& o = rt::Obj(m.Outils->Item(slotsOut[k]));
        d.NomOutil = o.Designation == "*ND*" ? "" : o.Designation;
        d.RefOutil = o.Reference;
        d.NumOutil = o.NumOutil;
        d.Cor1 = o.Cor1;
        d.Cor2 = o.Cor2;
        d.JaugeX = o.JaugeX;
        d.JaugeZ = o.JaugeZ;
        d.Diametre = o.Diametre;
        d.DimPlaq = o.DimPlaquette;
        d.Plaquette = o.TypePlaquette;
        d.NbDents = o.NbDents;
        d.Vc = rt::CInt(o.Vc);
        d.N = rt::CLng(o.Fb);
        d.Vf = rt::CLng(o.Vf);
        d.Fz = o.Fz;
        d.Vie = o.T;
        d.Arrosage = o.Arrosage;
        d.SensRot = o.SensRot;
        d.Tournant = o.OutilTournant;
        d.Adapt1 = o.Adaptateur1;
        d.Adapt2 = o.Adaptateur2;
        d.Attach = o.Attachement;
        d.Tirette = o.Tirette;
        etape = 28;
        EcrireAnnotations(etat, "OUTIL", d);
        etape = 29;
        Creneaux(slotsOp, m.Operations, [](const ModeleOperation& op) { return op.OrdreOutil; },
                 [&](const ModeleOperation& op) { return op.NumOutil == o.IdOutil; });
        etape = 31;
        c.operations = 0;
        d.ChangeOut = true;
        etape = 32;
        for (size_t q = 1; q < slotsOp.size(); ++q) {
          if (slotsOp[q] < 1) continue;
          etape = 33;
          d.RepOper = rt::CInt(d.RepOper + 1.0);
          if (!PlacerOperation(etat, d, c, pages)) return false;
          etape = 37;
          const ModeleOperation& op = rt::Obj(m.Operations->Item(slotsOp[q]));
          d.NomOper = op.NomEU == "MIREL" ? op.NomOper : op.NomOper + " " + op.NomEU;
          d.Cor1 = op.Cor1;
          d.Fz = op.Fz;
          d.SensRot = op.SensRot;
          d.Vc = rt::CInt(op.Vc);
          d.N = rt::CLng(op.Fb);
          d.Vf = rt::CLng(op.Vf);
          etape = 38;
          EcrireAnnotations(etat, "OPERATION", d);
          d.ChangeOut = false;
        }
      }
    }
    return true;
  }

  // Deletes the program's sheets of an earlier writing in this format that this run did not
  // write again; the user's own sheets stay, whatever their names.
  void SupprimerAnciennes(cad::DrawingDoc& dwg) {
    for (const auto& nom : dwg.GetSheetNames()) {
      if (nom.compare(0, d.NomFeuille.size(), d.NomFeuille) != 0) continue;
      if (std::any_of(pages.begin(), pages.end(), [&](const ClassPage& p) { return p.nom == nom; })) continue;
      if (!NomDeFeuilleProgramme(nom, d.NomFeuille)) continue;
      if (!dwg.SelectByID(nom, "SHEET", 0, 0, 0)) continue;
      auto sel = dwg.SelectionManager();
      auto feuille = cad::Cast<cad::DrSheet>(rt::Obj(sel).GetSelectedObject3(1));
      const bool nous = feuille && NomDuFond(feuille->GetTemplateName()) == d.FondPage;
      feuille.reset();
      if (nous) dwg.DeleteSelection(false);
      else dwg.ClearSelection();
    }
  }
};

}  // namespace

BilanEcriture EcrireDocument(MirelEtat& etat, const std::string& fondPage, FormeEcriture* forme) {
  BilanEcriture bilan;
  if (fondPage.empty() || etat.TraceEnCours) return bilan;
  FormeEcriture sansForme;
  if (!forme) forme = &sansForme;

  if (!rt::FileExists(etat.CheminVek())) {
    rt::MsgBox("Données ARDEL non trouvées", rt::vbExclamation, "MIREL");
    return bilan;
  }
  // The symbol editor refills colAnnot: the description is read again for every run.
  if (!LireDescriptionFond(etat, fondPage)) return bilan;

  forme->Occupee();
  etat.TraceEnCours = true;
  bilan.lance = true;
  Run r(etat);
  std::shared_ptr<ClassAnnot> entete;
  try {
    cad::DrawingDoc& dwg = rt::Obj(etat.DwgDoc);
    r.etape = 2;
    r.m.Charger(etat.CheminVek());
    r.etape = 3;
    rt::Obj(dwg.ActiveView()).FrameState(1);
    r.etape = 4;
    r.d.FondPage = Majuscules(fondPage);
    dwg.AddCustomInfo3("", r.d.FondPage, 3, "0");
    r.d.InfoNbPage = "$PRP:\"" + r.d.FondPage + "\"";
    r.etape = 5;
    r.d.Matiere = " ";
    for (int i = 1; i <= r.m.Composants->Count(); ++i) {
      const auto& co = rt::Obj(r.m.Composants->Item(i));
      if (co.TypeComposant == 2 && !co.Matiere.empty()) {
        r.d.Matiere = co.Matiere;
        break;
      }
    }
    r.etape = 6;
    r.d.Ensemble = OuBlanc(r.m.Ensemble);
    r.d.Piece = OuBlanc(r.m.Piece);
    r.d.Reference = OuBlanc(r.m.Reference);
    r.d.Serie = OuBlanc(r.m.Serie);
    r.d.Operateur = OuBlanc(r.m.Operateur);
    r.etape = 7;
    if (etat.colAnnot.empty()) rt::Raise(rt::errSubscript);
    const auto tete = etat.colAnnot.front();
    LireEntete(rt::Obj(tete), r.d);
    r.etape = 8;
    r.d.NomFeuille = tete->Valeur + " ";
    r.d.nfEgaleNph = tete->Variable == "<NUMPHASE>";
    etat.colAnnot.erase(etat.colAnnot.begin());
    entete = tete;  // out of the list until the run ends

    if (r.Phases()) {
      r.etape = 40;
      EcrireAnnotations(etat, "FIN", r.d);
      r.etape = 41;
      dwg.EditSheet();
      r.etape = 42;
      dwg.CustomInfo2("", r.d.FondPage, std::to_string(r.d.NumFeuille));
      r.etape = 43;
      r.SupprimerAnciennes(dwg);
      r.etape = 45;
      dwg.GraphicsRedraw2();
      bilan.termine = true;
    }
    RemettreEntete(etat, entete);
    entete.reset();
    r.etape = 46;
    forme->PomperMessages();
    forme->Libre();
    etat.TraceEnCours = false;
  } catch (...) {
    // Whatever failed (the document's reader, the C++ library, Open CASCADE) ends the step in its box.
    const rt::RuntimeError e = rt::CurrentError();
    etat.TraceEnCours = false;
    forme->Libre();
    RemettreEntete(etat, entete);
    rt::ErrorBox("Création des feuilles de phase - erreur=" + std::to_string(r.etape), e.Description,
                 "ERREUR ARDEL MIREL");
  }
  bilan.etape = r.etape;
  bilan.pages = r.pages;
  return bilan;
}

}  // namespace mirel
