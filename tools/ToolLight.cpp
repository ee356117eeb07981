#include "tools/ToolLight.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "corvaneutil/CorvaneUtil.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"
#include "runtime/paths.h"
#include "runtime/textfile.h"
#include "tools/Piege.h"

using vekoutil::Piege;

extern char** environ;

namespace fs = std::filesystem;

namespace toollight {

thread_local std::string RepExpert;
thread_local std::string RepImport;
thread_local std::string ModeToolLight;

namespace {

bool Commence(const std::string& s, const std::string& debut) { return s.compare(0, debut.size(), debut) == 0; }

// Trim of the original: blanks only, tabs kept.
std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// Mid(s, debut) with debut counted from 1; past the end gives "".
std::string Mid(const std::string& s, size_t debut) { return debut - 1 < s.size() ? s.substr(debut - 1) : ""; }

bool Vide(const std::string& s) { return s.empty() || s == " "; }

const char* const kAvertissementFin = "CONFIGURER TOOL AVANT DE LANCER CETTE COMMANDE";

}  // namespace

std::string VariableEnvironnement(const std::string& nom) {
  for (char** e = environ; e && *e; ++e) {
    const char* egal = std::strchr(*e, '=');
    if (!egal) continue;
    const std::string n(*e, static_cast<size_t>(egal - *e));
    if (n.size() == nom.size() && rt::SameNameIgnoringCase(n, nom)) return egal + 1;
  }
  return "";
}

std::string FichierConfiguration() {
  for (const char* var : {"systemroot", "windir"}) {
    const std::string dossier = VariableEnvironnement(var);
    if (dossier.empty()) continue;
    const std::string chemin = dossier + "\\expeto99.ini";
    if (corvane::FichierExiste(chemin, 0) == 1) return chemin;
  }
  return "";
}

FluxReponse::FluxReponse(const std::string& chemin) {
  const fs::path p = rt::NativePath(chemin);
  std::ifstream in(p, std::ios::binary);
  if (!in) rt::Raise(rt::errFileNotFound, rt::ErrorDescription(rt::errFileNotFound) + " : " + chemin);
  const std::string octets((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Lines end in CR LF; a lone LF is accepted; a final line end adds no empty line.
  size_t debut = 0;
  while (debut < octets.size()) {
    size_t fin = octets.find('\n', debut);
    if (fin == std::string::npos) fin = octets.size();
    std::string ligne = octets.substr(debut, fin - debut);
    if (!ligne.empty() && ligne.back() == '\r') ligne.pop_back();
    lignes_.push_back(rt::Cp1252ToUtf8(ligne));
    debut = fin + 1;
  }
}

std::string FluxReponse::ReadLine() {
  if (AtEndOfStream()) rt::Raise(rt::errPastEndOfFile);
  return lignes_[pos_++];
}

void SupprimeSansForcer(const std::string& chemin) {
  const fs::path p = rt::NativePath(chemin);
  std::error_code ec;
  const auto st = fs::status(p, ec);
  if (ec || !fs::is_regular_file(st)) rt::Raise(rt::errFileNotFound);
  if ((st.permissions() & fs::perms::owner_write) == fs::perms::none) rt::Raise(rt::errPermissionDenied);
  if (!fs::remove(p, ec) || ec) rt::Raise(rt::errPathFileAccess);
}

void RechercheRepertoires() {
  const std::string chemin = FichierConfiguration();
  if (chemin.empty()) return;
  Piege("TOOLLight : recherche des répertoires", [&] {
    FluxReponse f(chemin);
    std::string ligne = f.ReadLine();
    while (ligne != "[Expert]" && !f.AtEndOfStream()) ligne = f.ReadLine();
    bool trouve = false;
    for (;;) {
      if (Commence(ligne, "Expert=")) {
        RepExpert = Mid(ligne, 8);
        trouve = true;
        break;
      }
      if (f.AtEndOfStream()) break;
      ligne = f.ReadLine();
    }
    if (Vide(RepExpert) || !trouve) {
      RepImport.clear();
      RepExpert.clear();
      rt::MsgBox(std::string("Le champs Expert du fichier EXPETO99.INI est vide\r\n") + kAvertissementFin,
                 rt::vbExclamation, "ARDEL");
      return;
    }
    while (ligne != "[Import]" && !f.AtEndOfStream()) ligne = f.ReadLine();
    trouve = false;
    for (;;) {
      if (Commence(ligne, "ImportATMSOCX=")) {
        RepImport = Mid(ligne, 15);
        trouve = true;
        break;
      }
      if (f.AtEndOfStream()) break;
      ligne = f.ReadLine();
    }
    // No "[Import]" section or no "ImportATMSOCX=" line counts as an empty field: the exchange
    // files would otherwise be looked for, and deleted, at the root of the drive.
    if (!trouve || Vide(RepImport)) {
      RepImport.clear();
      RepExpert.clear();
      rt::MsgBox(std::string("Le champs ImportATMSOCX du fichier EXPETO99.INI est vide\r\n") + kAvertissementFin,
                 rt::vbExclamation, "ARDEL");
      return;
    }
    for (const char* n : {"\\atmsext.exp", "\\atmslink.imp", "\\atmslink.exp"}) {
      const std::string fichier = RepImport + n;
      if (corvane::FichierExiste(fichier, 0) == 1) SupprimeSansForcer(fichier);
    }
  });
}

std::string ChercheParametre(FluxReponse& flux, const std::string& cle) {
  std::string valeur;
  Piege("TOOLLight : recherche d'un paramètre", [&] {
    std::string ligne;
    for (;;) {
      if (flux.AtEndOfStream()) return;
      ligne = flux.ReadLine();
      if (Commence(ligne, cle)) break;
    }
    valeur = Trim(Mid(ligne, cle.size() + 2));
  });
  return valeur;
}

void CreeFichierImport(const std::string& dossier) {
  const std::string reponse = dossier + "\\atmslink.exp";
  if (corvane::FichierExiste(reponse, 0) != 1) return;
  Piege("TOOLLight: création fichier importation", [&] {
    FluxReponse f(reponse);
    // Written to a temporary file renamed at Close: a failure leaves no half hand-over file.
    rt::TextWriter w(rt::NativePath(dossier + "\\atmslink.imp"), rt::Encoding::Cp1252, true);
    w.WriteLine("[IMPORT]");
    w.WriteLine("Application=DOVE");
    std::string ligne;
    for (int i = 1; i <= 4; ++i) ligne = f.ReadLine();
    const std::string fabricant = Trim(Mid(ligne, 9));
    const std::string techno = Trim(Mid(f.ReadLine(), 8));
    w.WriteLine("Techno=" + techno);
    w.WriteLine("Fabricant=" + fabricant);
    auto P = [&](const char* cle) { return ChercheParametre(f, cle); };
    auto L = [&](const std::string& cle, const std::string& v = {}) { w.WriteLine(cle + v); };
    if (techno == "TR") {
      const std::string p15 = P("Parameter15"), p03 = P("Parameter03"), p04 = P("Parameter04"),
                        p13 = P("Parameter13");
      L("Plaquette=", p15);
      L("Geometrie=", p03);
      L("Nuance=", p04);
      L("Matiere=", p13);
      L("Site=TOO");
      L("ap=");
      L("f=");
    } else if (techno == "FR" || techno == "PR") {
      const std::string genre = Trim(P("Parameter01="));
      if (techno == "FR" && genre == "MONOBLOC") {
        const std::string p61 = P("Parameter61"), p53 = P("Parameter53"), p62 = P("Parameter62");
        L("Outil=", p61);
        L("Plaquette=");
        L("Geometrie=");
        L("Nuance=", p53);
        L("Matiere=", p62);
        L("Site=TOO");
        L("ap=");
        L("ae=");
      } else if (techno == "FR") {
        const std::string p16 = P("Parameter16"), p03 = P("Parameter03"), p04 = P("Parameter04"),
                          p14 = P("Parameter14"), p33 = P("Parameter33");
        L("Outil=", p33);
        L("Plaquette=", p16);
        L("Geometrie=", p03);
        L("Nuance=", p04);
        L("Matiere=", p14);
        L("Site=TOO");
        L("ap=");
        L("ae=");
      } else if (genre == "FORET") {
        const std::string p62 = P("Parameter62"), p60 = P("Parameter60"), p59 = P("Parameter59");
        L("Outil=", p62);
        L("Plaquette=");
        L("Geometrie=");
        L("Nuance=", p60);
        L("Plaquette2=");
        L("Geometrie2=");
        L("Nuance2=");
        L("Matiere=", p59);
        L("Site=TOO");
      } else {
        // Drill with inserts: the second search of each insert key finds the second insert.
        const std::string p16 = P("Parameter16"), p03 = P("Parameter03"), p04 = P("Parameter04"),
                          p14 = P("Parameter14");
        const std::string q16 = P("Parameter16"), q03 = P("Parameter03"), q04 = P("Parameter04");
        const std::string p36 = P("Parameter36");
        L("Outil=", p36);
        L("Plaquette=", p16);
        L("Geometrie=", p03);
        L("Nuance=", p04);
        L("Plaquette2=", q16);
        L("Geometrie2=", q03);
        L("Nuance2=", q04);
        L("Matiere=", p14);
        L("Site=TOO");
      }
    }
    w.Close();
    SupprimeSansForcer(reponse);
  });
}

std::string ArgumentExpert(const std::string& famille, bool interrogation) {
  std::string techno;
  if (famille == "TE" || famille == "TI")
    techno = "TR";
  else if (famille == "FM" || famille == "FP")
    techno = "FR";
  else if (famille == "FO")
    techno = "PR";
  else
    return "";
  return "MTS:" + techno + ",TLIGHT,TLIGHT,TOO,TOO," + (interrogation ? "INTERROGATION" : "CONSULTATION") + ",TDM";
}

bool FamilleRefusee(const std::string& famille) {
  return famille == "TA" || famille == "AL" || famille == "BP" || famille == "BA";
}

std::string PrefixeFraise(const std::string& sf) {
  if (sf == "EB") return "Fraise d'Ebauche D=";
  if (sf == "2T") return "Fraise 2 Tailles D=";
  if (sf == "RA") return "Fraise à Rainurer D=";
  if (sf == "3T") return "Fraise 3 Tailles D=";
  if (sf == "SPH") return "Fraise Sphérique D=";
  if (sf == "CY") return "Fraise Cylindrique D=";
  if (sf == "S45" || sf == "S75") return "Fraise à Surfacer D=";
  if (sf == "SD" || sf == "SDO") return "Fraise à Surfacer-Dresser D=";
  if (sf == "TO") return "Fraise Torique D=";
  return "Fraise D=";
}

double NombreExpert(const std::string& texte) {
  std::string t = Trim(texte);
  const size_t virgule = t.find(',');
  if (virgule != std::string::npos) {
    if (t.find('.') != std::string::npos || t.find(',', virgule + 1) != std::string::npos)
      rt::Raise(rt::errTypeMismatch);
    t[virgule] = '.';
  }
  // Digits, one separator, an optional sign: no exponent, no hexadecimal.
  for (char c : t)
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '+')
      rt::Raise(rt::errTypeMismatch);
  double v = 0;
  if (t.empty() || !rt::ParseNumber(t, v)) rt::Raise(rt::errTypeMismatch);
  return v;
}

}  // namespace toollight
