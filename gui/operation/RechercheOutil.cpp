#include "gui/operation/RechercheOutil.h"

#include <cmath>

#include "corvaneutil/CorvaneUtil.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "runtime/textfile.h"

namespace oper {

std::string NomOutilGenerique(const std::string& key, const std::string& fichier) {
  if (corvane::FichierExiste(fichier, 0) != 1) return "OUTIL";
  const auto lignes = rt::ReadLines(rt::NativePath(fichier));
  for (size_t i = 0; i < lignes.size(); ++i)
    if (lignes[i] == key) {
      if (i + 1 >= lignes.size()) rt::Raise(rt::errPastEndOfFile);
      return lignes[i + 1];
    }
  const std::string d = key.substr(0, 2);
  if (d == "AL") return "Alésoir";
  if (d == "FO") return "Foret";
  if (d == "FM" || d == "FP") return "Fraise";
  if (d == "BA") return "Barre d'alésage";
  if (d == "TA") return "Taraud";
  if (d == "TE") return "Outil de tournage extérieur";
  if (d == "TI") return "Outil de tournage intérieur";
  return "";
}

namespace {

// The generic name traps its own failure (a key on the list's last line): the row is still made,
// its name without the generic part.
std::string NomGeneriqueOuVide(const std::string& key, const std::string& fichier) {
  try {
    return NomOutilGenerique(key, fichier);
  } catch (const std::exception&) {
    rt::ErrorBox("Recherche nom outil générique", rt::CurrentError().Description);
    return "";
  }
}

bool Parmi(int t, std::initializer_list<int> codes) {
  for (int c : codes)
    if (c == t) return true;
  return false;
}

}  // namespace

bool AlesageAxial(int t, const rt::ValueCollection& g) {
  return t >= 140 && t <= 149 && g.Count() >= 3 && g(3) == 103;
}

ContrainteTrou ContrainteOutilTrou(int t, const rt::ValueCollection& g) {
  const double kind = g.Count() >= 3 ? g(3) : 0;
  if (Parmi(t, {40, 41, 42, 43, 60, 61, 62, 70, 71, 80}) || (t > 139 && kind == 105))
    return ContrainteTrou::Diametre;
  // A bore on the lathe axis is a turned hole too: its drill must have the bore's diameter.
  if (AlesageAxial(t, g)) return ContrainteTrou::Diametre;
  if (Parmi(t, {44, 45, 64, 65, 74, 75, 84, 85})) return ContrainteTrou::DiametreMaxi;
  return ContrainteTrou::Aucune;
}

ClassEU ChoixOutilEU(const ModeleDocument& doc, const ModeleDocument& docOper, const ModeleOperation& op,
                     std::int32_t position, double E, double M, bool tournage, const std::string& fichierListe) {
  std::shared_ptr<ModeleOutil> modele;
  std::int32_t posModele = 0;
  for (long i = 1; i <= docOper.Outils->Count(); ++i)
    if (docOper.Outils->Item(i)->IdOutil == op.NumOutil) {
      modele = docOper.Outils->Item(i);
      posModele = static_cast<std::int32_t>(i);
      break;
    }
  auto Modele = [&]() -> const ModeleOutil& {
    if (!modele) rt::Raise(rt::errObjectNotSet);
    return *modele;
  };
  const int eu = op.EUout;
  using corvane::BitActif;
  for (long i = 1; i <= doc.Outils->Count(); ++i) {
    const ModeleOutil& c = *doc.Outils->Item(i);
    if (c.NumPhase != doc.NumPhaseCour) continue;
    if (BitActif(1, eu) && c.FamilOutil != Modele().FamilOutil) continue;
    if (BitActif(2, eu) && c.SousFamilOutil != Modele().SousFamilOutil) continue;
    if (BitActif(4, eu) && std::fabs(c.Diametre - Modele().Diametre) > 0.001) continue;
    if (E > 0 && std::fabs(c.Diametre - E) > 0.001) continue;
    if (M > 0 && c.Diametre > M + 0.001) continue;
    if (BitActif(8, eu) && c.TypePlaquette != Modele().TypePlaquette) continue;
    if (BitActif(16, eu) && std::fabs(c.DimPlaquette - Modele().DimPlaquette) > 0.01) continue;
    if (BitActif(32, eu) && std::fabs(c.Section - Modele().Section) > 0.01) continue;
    ClassEU r = EnregistrementOutil(c, static_cast<std::int32_t>(i), tournage);
    r.OpPos = position;
    return r;
  }
  const ModeleOutil& m = Modele();
  ClassEU r;
  r.OpPos = position;
  r.OutEu = 1;
  r.OutID = m.IdOutil;
  r.OutFam = FamilleOutil(m, tournage);
  if (E > 0 && std::fabs(m.Diametre - E) > 0.001) {
    r.OutDiam = E;
    r.OutNbDent = 1;
    // Two decimals, a half going to the even digit.
    r.OutNom = "*ND* " + NomGeneriqueOuVide(r.OutFam, fichierListe) + " diam=" +
               corvane::FormatNombre(std::nearbyint(E * 100) / 100);
    r.OutPos = -1;
  } else {
    r.OutDiam = m.Diametre;
    r.OutDimPlaq = m.DimPlaquette;
    r.OutRbec = m.RayonBec;
    r.OutNbDent = m.NbDents;
    r.OutNom = "*EU* " + m.Designation;
    r.OutPos = posModele;
  }
  return r;
}

}  // namespace oper
