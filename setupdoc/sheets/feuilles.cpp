#include "setupdoc/sheets/feuilles.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "cad/cad.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "setupdoc/Util.h"
#include "setupdoc/sheets/description.h"

namespace mirel {

namespace {

constexpr size_t kExtension = 7;  // ".slddrt"
const std::string kOper = "<VEKOper>";

bool FinitPar(const std::string& s, const std::string& fin) {
  return s.size() >= fin.size() && s.compare(s.size() - fin.size(), fin.size(), fin) == 0;
}

std::string Temps(double t) { return NombreTexte(ArrondiPair(t, 2)); }

}  // namespace

std::vector<std::string> ListeFondsPage(const std::string& dossier) {
  std::vector<std::string> out;
  std::error_code ec;
  const auto dir = rt::NativePath(dossier);
  std::vector<std::string> fichiers;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    if (!e.is_regular_file()) continue;
    const std::string n = e.path().filename().string();
    if (n.size() > kExtension && n[0] != '.' && Majuscules(n.substr(n.size() - kExtension)) == ".SLDDRT")
      fichiers.push_back(n);
  }
  std::sort(fichiers.begin(), fichiers.end());
  for (const auto& n : fichiers) out.push_back(n.substr(0, n.size() - kExtension));
  return out;
}

std::string NomDuFond(const std::string& gabarit) {
  if (gabarit.size() < 8 || gabarit[0] == '*') return "";
  std::string n = gabarit.substr(0, gabarit.size() - kExtension);
  const size_t bs = n.rfind('\\');
  if (bs != std::string::npos) n = n.substr(bs + 1);
  return Majuscules(n);
}

bool TexteCartouche(const std::string& repere, const ClassDoc& doc, const std::vector<ClassPage>& pages,
                    const Date& date, std::string& texte) {
  if (repere == "<ENSEMBLE>") texte = doc.Ensemble;
  else if (repere == "<PIECE>") texte = doc.Piece;
  else if (repere == "<REFERENCE>") texte = doc.Reference;
  else if (repere == "<SERIE>") texte = doc.Serie;
  else if (repere == "<OPERATEUR>") texte = doc.Operateur;
  else if (repere == "<MATIERE>") texte = doc.Matiere;
  else if (repere == "<NUMFEUILLE>") texte = NombreTexte(static_cast<double>(pages.size()));
  else if (repere == "<NBREFEUILLES>") texte = doc.InfoNbPage;
  else if (repere == "<DATE>") {
    char b[16];
    std::snprintf(b, sizeof b, "%02d/%02d/%04d", date.jour, date.mois, date.annee);
    texte = b;
  } else if (repere == "<NUMPHASE>") texte = NombreTexte(doc.NumPhase);
  else if (repere == "<NOMPHASE>") texte = doc.NomPhase;
  else if (repere == "<MACHINE>") texte = doc.Machine;
  else if (repere == "<COMMENTAIRE>") texte = doc.Commentaire;
  else if (repere == "<FICHIERCN>") texte = doc.FichCN;
  else if (repere == "<%>") texte = doc.NumProg;
  else if (repere == "<TTC>") texte = Temps(doc.TTCoupe);
  else if (repere == "<TTI>") texte = Temps(doc.TTImpro);
  else if (repere == "<TM>") texte = Temps(doc.TMontage);
  else if (repere == "<TPHASE>") texte = Temps(doc.TTCoupe + doc.TMontage + doc.TTImpro);
  else return false;
  return true;
}

bool NomDeFeuilleProgramme(const std::string& nom, const std::string& prefixe) {
  if (nom.compare(0, prefixe.size(), prefixe) != 0 || nom.size() == prefixe.size()) return false;
  size_t i = prefixe.size();
  const size_t debut = i;
  while (i < nom.size() && (std::isdigit(static_cast<unsigned char>(nom[i])) || nom[i] == '.')) ++i;
  if (i == debut) return false;
  if (i == nom.size()) return true;
  if (nom.compare(i, 2, " (") != 0 || nom.back() != ')') return false;
  const std::string k = nom.substr(i + 2, nom.size() - i - 3);
  return !k.empty() && std::all_of(k.begin(), k.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool NouvelleFeuille(MirelEtat& etat, std::vector<ClassPage>& pages, ClassDoc& doc) {
  try {
    // The attached drawing, whichever document is active meanwhile.
    cad::DrawingDoc& dwg = rt::Obj(etat.DwgDoc);
    dwg.EditSheet();
    dwg.EditRebuild();

    doc.NumFeuille = rt::CInt(doc.NumFeuille + 1.0);
    doc.Yitem = doc.HautPage - doc.YdebItem;
    doc.YsousItem = doc.HautPage - doc.YdebItem - doc.YdebSousItem;
    doc.YminItem = doc.Yitem;
    doc.YminSousItem = doc.YsousItem;

    const std::string base = doc.NomFeuille + NombreTexte(doc.nfEgaleNph ? doc.NumPhase : doc.NumFeuille);
    ClassPage page;
    page.NomPrec = base;
    page.index = 1;
    page.nom = base;
    if (!pages.empty() && pages.back().NomPrec == base) {
      page.index = rt::CInt(pages.back().index + 1.0);
      page.nom = base + " (" + std::to_string(page.index) + ")";
    }
    pages.push_back(page);
    const std::string& nom = page.nom;

    // The sheet's format feature: none yet for a sheet about to be made.
    std::string nomFormat = nom;
    for (auto f = dwg.FirstFeature(); f; f = f->GetNextFeature()) {
      if (f->Name() != nom) continue;
      for (auto s = f->GetFirstSubFeature(); s; s = s->GetNextSubFeature())
        if (s->GetTypeName() == "DrTemplate") {
          nomFormat = s->Name();
          break;
        }
      break;
    }

    const double revision = etat.Revision();
    const auto noms = dwg.GetSheetNames();
    if (std::find(noms.begin(), noms.end(), nom) != noms.end()) {
      // A sheet of an earlier writing: its operation notes go.
      dwg.ActivateSheet(nom);
      dwg.EditTemplate();
      auto vue = dwg.GetFirstView();
      dwg.ClearSelection();
      auto sel = dwg.SelectionManager();
      bool premiere = true;
      for (auto n = rt::Obj(vue).GetFirstNote(); n; n = n->GetNext()) {
        if (!FinitPar(n->GetName(), kOper)) continue;
        auto ann = n->GetAnnotation();
        if (revision < 9) {
          const auto p = rt::Obj(ann).GetPosition();
          const std::string id = n->GetName() + "@" + nomFormat;
          if (premiere) dwg.SelectByID(id, "NOTE", p.at(0), p.at(1), 0);
          else dwg.AndSelectByID(id, "NOTE", p.at(0), p.at(1), 0);
        } else {
          rt::Obj(ann).Select3(true, nullptr);
        }
        premiere = false;
      }
      if (rt::Obj(sel).GetSelectedObjectCount() >= 1) dwg.DeleteSelection(false);
    } else {
      const auto gabarit = rt::NativePath(etat.RepInstall + "User\\Mirel\\" + doc.FondPage + ".slddrt");
      if (!dwg.NewSheet3(nom, 7, 12, 1, 1, true, gabarit.string(), doc.LargPage, doc.HautPage, ""))
        rt::Raise(rt::errInvalidCall, "La feuille \"" + nom + "\" n'a pas pu être créée");
      if (revision >= 12) rt::Obj(dwg.GetCurrentSheet()).SetStoredFlag(true);
      dwg.EditTemplate();
    }

    // The title block: the placeholder is kept at the front of the note's name.
    const Date date = etat.Horloge();
    auto feuille = dwg.GetFirstView();
    for (auto n = rt::Obj(feuille).GetFirstNote(); n; n = n->GetNext()) {
      const std::string t = n->GetText();
      if (t.size() >= 2 && t.front() == '<' && t.back() == '>') n->SetName(t + n->GetName());
      const std::string nm = n->GetName();
      if (nm.empty() || nm[0] != '<') continue;
      const size_t fin = nm.find('>');
      if (fin == std::string::npos) continue;
      std::string texte;
      if (TexteCartouche(nm.substr(0, fin + 1), doc, pages, date, texte)) n->SetText(texte);
    }
    dwg.EditSheet();
    return true;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Création d'une nouvelle feuille", e.Description, "ERREUR MIREL");
    return false;
  }
}

}  // namespace mirel
