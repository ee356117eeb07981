#include "setupdoc/sheets/annotations.h"

#include <algorithm>

#include "cad/cad.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"
#include "setupdoc/Util.h"

namespace mirel {

namespace {

const std::string kOper = "<VEKOper>";
constexpr double kPremier = 0.000001;  // tolerance of "first item of its sheet" and of the margins

// The value of a placeholder as the item shows it.
std::string Valeur(const std::string& jeton, const ClassAnnot& a, const std::string& type, const ClassDoc& d) {
  auto f = [&](double v) { return NombreFormate(v, a.Format, a.Test); };
  if (jeton == "<ENSEMBLE>") return d.Ensemble;
  if (jeton == "<PIECE>") return d.Piece;
  if (jeton == "<REFERENCE>") return d.Reference;
  if (jeton == "<MATIERE>") return d.Matiere;
  if (jeton == "<SERIE>") return d.Serie;
  if (jeton == "<OPERATEUR>") return d.Operateur;
  if (jeton == "<NUMFEUILLE>") return NombreTexte(d.NumFeuille);
  if (jeton == "<NBREFEUILLES>") return d.InfoNbPage;
  if (jeton == "<NUMPHASE>") return f(d.NumPhase);
  if (jeton == "<NOMPHASE>") return d.NomPhase;
  if (jeton == "<MACHINE>") return d.Machine;
  if (jeton == "<COMMENTAIRE>") return d.Commentaire;
  if (jeton == "<FICHIERCN>") return d.FichCN;
  if (jeton == "<%>") {
    // A program number that is not a number (a documentation phase's blank) shows as stored.
    double v = 0;
    return rt::ParseNumber(d.NumProg, v) ? f(v) : d.NumProg;
  }
  if (jeton == "<TTC>") return f(d.TTCoupe);
  if (jeton == "<TTI>") return f(d.TTImpro);
  if (jeton == "<TM>") return f(d.TMontage);
  if (jeton == "<TPHASE>") return f(d.TMontage + d.TTCoupe + d.TTImpro);
  if (jeton == "<MIP1>") return d.Mip1;
  if (jeton == "<MIP2>") return d.Mip2;
  if (jeton == "<MIP3>") return d.Mip3;
  if (jeton == "<MAP>") return d.Map;
  if (jeton == "<PP>") return d.PP;
  if (jeton == "<NOMOPER>") return d.NomOper;
  if (jeton == "<NOMOUTIL>") return d.NomOutil;
  if (jeton == "<REFOUTIL>") return d.RefOutil;
  if (jeton == "<NUMOUTIL>") return f(d.NumOutil);
  if (jeton == "<COR1>") return f(d.Cor1);
  if (jeton == "<COR2>") return f(d.Cor2);
  if (jeton == "<JAUGEX>") return f(d.JaugeX);
  if (jeton == "<JAUGEZ>") return f(d.JaugeZ);
  if (jeton == "<DIAMETRE>") return f(d.Diametre);
  if (jeton == "<DIMPLAQ>") return f(d.DimPlaq);
  if (jeton == "<PLAQUETTE>") return d.Plaquette;
  if (jeton == "<Z>") return f(d.NbDents);
  if (jeton == "<VC>") return f(d.Vc);
  if (jeton == "<N>" || jeton == "<S>") return f(d.N);
  if (jeton == "<VF>") return f(d.Vf);
  if (jeton == "<FZ>" || jeton == "<F>") return f(d.Fz);
  if (jeton == "<VIE>") return f(d.Vie);
  if (jeton == "<ARROSAGE>") return f(d.Arrosage);
  if (jeton == "<SENSROT>") return f(d.SensRot);
  if (jeton == "<TOURNANT>") return f(d.Tournant);
  if (jeton == "<ADAPT1>") return d.Adapt1;
  if (jeton == "<ADAPT2>") return d.Adapt2;
  if (jeton == "<ATTACHE>") return d.Attach;
  if (jeton == "<TIRETTE>") return d.Tirette;
  if (jeton == "<TC>") return f(d.ToutCoupe);
  if (jeton == "<TI>") return f(d.ToutImpro);
  if (jeton == "<REPERE>") {
    const int n = type == "OUTIL" ? d.RepOut : type == "OPERATION" ? d.RepOper : d.NumPhase / 10;
    return Repere(n, a.Format);
  }
  return "";  // a token outside the table shows nothing
}

double& Reference(const ClassAnnot& a, ClassDoc& d) { return a.TypeNote == d.Item ? d.Yitem : d.YsousItem; }
double& MarqueBasse(const ClassAnnot& a, ClassDoc& d) {
  return a.TypeNote == d.Item ? d.YminItem : d.YminSousItem;
}

void Renommer(cad::DrNote& n) { n.SetName(n.GetName() + kOper); }

void EcrireTexte(MirelEtat& etat, cad::DrawingDoc& dwg, const ClassAnnot& a, const std::string& type,
                 ClassDoc& d) {
  if (a.Test == "D" && !d.ChangeOut) return;
  const std::string T = TexteItem(a, type, d);
  if (T.empty()) return;
  const double y = Reference(a, d) - a.Y;
  auto noteP = dwg.CreateText2(T, a.x, y, 0, a.Hauteur, 0);
  auto& note = rt::Obj(noteP);
  if (a.Justification == "G") note.SetTextJustification(1);
  else if (a.Justification == "C") note.SetTextJustification(2);
  else if (a.Justification == "D") note.SetTextJustification(3);
  rt::Obj(note.GetAnnotation()).Color(a.Couleur);
  auto fmt = note.GetTextFormat();
  auto& f = rt::Obj(fmt);
  if (!a.Police.empty()) f.TypeFaceName = a.Police;
  f.Bold = a.Gras == 1;
  if (a.Longueur > 0) f.LineLength = a.Longueur;
  if (a.InterLigne > 0) f.LineSpacing = a.InterLigne;
  note.SetTextFormat(false, fmt);
  Renommer(note);
  double bas;
  if (etat.Revision() >= 9) bas = note.GetExtent().at(1);
  else bas = y - a.Hauteur - a.InterLigne;
  double& m = MarqueBasse(a, d);
  if (bas < m) m = bas;
}

void EcrireLigne(cad::DrawingDoc& dwg, const ClassAnnot& a, ClassDoc& d) {
  bool ligne = false;
  double y = 0;
  if (a.Test == "NP") {
    if (!(d.Yitem >= d.HautPage - d.YdebItem - kPremier)) {
      ligne = true;
      y = d.Yitem - a.Y;
    }
  } else if (!a.Test.empty()) {
    ligne = false;
  } else if (a.TypeNote != "FIN") {
    ligne = true;
    y = Reference(a, d) - a.Y;
  } else {
    d.YminSousItem = std::min(d.YminItem, d.YminSousItem);
    if (d.HautItem > 0) {
      y = d.Yitem - d.HautItem;
      while (y > d.YminSousItem && y > 0) y -= d.HautItem;
    } else {
      y = d.YminSousItem;
    }
    y -= a.Y;
    ligne = !(y - d.MargeItem < kPremier || y - d.MargeSousItem < kPremier);
  }
  if (!ligne || y <= 0) return;
  dwg.SelectByID(rt::Obj(dwg.GetCurrentSheet()).GetName(), "SHEET", 0, 0, 0);
  auto noteP = dwg.InsertCompoundNote(0.0001, a.x, y, 0);
  auto& note = rt::Obj(noteP);
  note.DrawSketch(true);
  note.EditSketch();
  if (auto seg = dwg.CreateLine2(0, 0, 0, a.Longueur, a.Hauteur, 0)) {
    seg->Color(a.Couleur);
    seg->Width(a.Epaisseur);
    const double bas = a.Hauteur < 0 ? y + a.Hauteur : y;
    double& m = MarqueBasse(a, d);
    if (bas < m) m = bas;
  }
  note.CloseSketch();
  Renommer(note);
}

}  // namespace

std::string Repere(int n, const std::string& format) {
  if ((format == "A" || format == "a") && n >= 1 && n <= 702) {
    const char base = format == "A" ? 'A' : 'a';
    if (n <= 26) return std::string(1, static_cast<char>(base + n - 1));
    const int m = n - 27;
    return std::string{static_cast<char>(base + m / 26), static_cast<char>(base + m % 26)};
  }
  return NombreTexte(n);
}

std::string TexteItem(const ClassAnnot& a, const std::string& type, const ClassDoc& d) {
  std::string T, jeton;
  const size_t diese = a.Valeur.find('#');
  const std::string label = a.Valeur.substr(0, diese);
  const std::string suffixe = diese == std::string::npos ? "" : a.Valeur.substr(diese + 1);
  for (char c : a.Variable) {
    if (c == ' ' || c == '\t') continue;
    if (jeton.empty() && !T.empty()) T += "\r\n";
    jeton += c;
    if (c != '>') continue;
    std::string L = label, V;
    if (jeton == "<TEXTE>") {
      V = label;
      L.clear();
    } else {
      V = Valeur(jeton, a, type, d);
    }
    if (!(!a.Test.empty() && V.empty())) {
      T += L + " " + V;
      if (!suffixe.empty()) T += " " + suffixe;
    }
    jeton.clear();
  }
  return T;
}

bool EcrireAnnotations(MirelEtat& etat, const std::string& type, ClassDoc& doc) {
  try {
    cad::DrawingDoc& dwg = rt::Obj(etat.DwgDoc);
    dwg.EditTemplate();
    for (const auto& pa : etat.colAnnot) {
      const ClassAnnot& a = rt::Obj(pa);
      if (a.TypeNote != type) continue;
      if (a.Variable == "<LIGNE>") EcrireLigne(dwg, a, doc);
      else if (a.Variable == "<RECTANGLE>") continue;
      else EcrireTexte(etat, dwg, a, type, doc);
    }
    return true;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Création d'une annotation paramétrée", e.Description, "ERREUR ARDEL MIREL");
    return false;
  }
}

}  // namespace mirel
