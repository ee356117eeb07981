#include "setupdoc/sheets/description.h"

#include <cctype>
#include <string>

#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"
#include "runtime/paths.h"
#include "runtime/textfile.h"

namespace mirel {

std::string Majuscules(const std::string& s) {
  std::string out = s;
  for (size_t i = 0; i < out.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(out[i]);
    if (c < 0x80) {
      out[i] = static_cast<char>(std::toupper(c));
    } else if (c == 0xC3 && i + 1 < out.size()) {
      // Latin-1 small letters U+00E0..U+00FE (but U+00F7) are 0xC3 0xA0..0xBE in UTF-8.
      unsigned char d = static_cast<unsigned char>(out[i + 1]);
      if (d >= 0xA0 && d <= 0xBE && d != 0xB7) out[i + 1] = static_cast<char>(d - 0x20);
      ++i;
    }
  }
  return out;
}

std::string ValeurLigne(const std::string& line) {
  try {
    std::string s = line;
    if (!s.empty()) s.erase(0, 1);  // a "=" in the first place does not count
    const size_t eq = s.find('=');
    if (eq == std::string::npos) return "";
    s.erase(0, eq + 1);
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    const size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
  } catch (const std::exception& e) {
    rt::ErrorBox("Lecture de la partie variable d'une ligne de données", e.what(), "ERREUR ARDEL MIREL");
    return "";
  }
}

namespace {

// The file's lines with their numbers, for messages that name the line.
struct Lecteur {
  rt::TextReader in;
  int numero = 0;
  std::string derniere;
  explicit Lecteur(const std::filesystem::path& p) : in(p) {}
  bool Fin() const { return in.AtEndOfStream(); }
  std::string Ligne() {
    derniere = in.ReadLine();
    ++numero;
    return derniere;
  }
  double Longueur() { return rt::Val(ValeurLigne(Ligne())) / 1000; }
  std::string Texte() { return ValeurLigne(Ligne()); }
  double Nombre() { return Nombre(ValeurLigne(Ligne())); }
  double Nombre(const std::string& v) {
    double d = 0;
    if (!rt::ParseNumber(v, d))
      rt::Raise(rt::errTypeMismatch, rt::ErrorDescription(rt::errTypeMismatch) + " : ligne " +
                                         std::to_string(numero) + " \"" + derniere + "\"");
    return d;
  }
  std::int16_t Entier() { return rt::CInt(Nombre()); }
  std::int32_t Long() { return rt::CLng(Nombre()); }
  // A field line: the letter decides the field.
  void Champ(ClassAnnot& a, const std::string& line) {
    const std::string v = ValeurLigne(line);
    switch (line[0]) {
      case 'F': a.Format = v; break;
      case 'X': a.x = rt::Val(v) / 1000; break;
      case 'Y': a.Y = rt::Val(v) / 1000; break;
      case 'L': a.Longueur = rt::Val(v) / 1000; break;
      case 'H': a.Hauteur = rt::Val(v) / 1000; break;
      case 'C': a.Couleur = rt::CLng(Nombre(v)); break;
      case 'E': a.Epaisseur = rt::CInt(Nombre(v)); break;
      case 'P': a.Police = v; break;
      case 'G': a.Gras = rt::CInt(Nombre(v)); break;
      case 'I': a.InterLigne = rt::Val(v) / 1000; break;
      case 'J': a.Justification = v; break;
      case 'T': a.Test = v; break;
      case 'V': a.Valeur = v; break;
      default: break;
    }
  }
};

// A usable height at or below this (a rounding above 0) counts as none.
constexpr double kHauteurUtileMin = 1e-9;

bool LettreDeChamp(const std::string& line) {
  static const std::string kLettres = "FXYLHCEPGIJTV";
  return !line.empty() && kLettres.find(line[0]) != std::string::npos;
}

// The key of a key=value line, for the message that names a refused field.
std::string Cle(const std::string& line) {
  const size_t eq = line.find('=', 1);
  std::string k = line.substr(0, eq);
  while (!k.empty() && k.back() == ' ') k.pop_back();
  return k;
}

}  // namespace

bool LireDescriptionFond(MirelEtat& etat, const std::string& choix) {
  if (choix.empty()) return false;
  etat.colAnnot.clear();
  const auto chemin = rt::NativePath(etat.RepInstall + "User\\Mirel\\Mirel.dat");
  if (!rt::FileExists(chemin)) {
    rt::MsgBox("Fichier ARdel_SW\\User\\Mirel\\Mirel.dat\r\nDescription des Fonds de Page non trouvé",
               rt::vbExclamation, "MIREL");
    return false;
  }
  const std::string nom = Majuscules(choix);
  try {
    Lecteur f(chemin);
    std::string nomLu;
    bool trouve = false;
    while (!f.Fin()) {
      std::string l;
      while (!f.Fin() && (l = f.Ligne()) != "***") {
      }
      if (l != "***" || f.Fin()) break;
      nomLu = Majuscules(f.Texte());
      if (nomLu == nom) {
        trouve = true;
        break;
      }
    }
    if (!trouve) {
      rt::MsgBox("Description du Fond de Page non trouvée", rt::vbExclamation, "MIREL");
      return false;
    }
    auto a = std::make_shared<ClassAnnot>();
    a->TypeNote = f.Texte();
    a->Epaisseur = f.Entier();
    const std::string cleNombre = Cle(f.derniere);
    a->Longueur = f.Longueur();
    a->Hauteur = f.Longueur();
    const std::string cleHauteur = Cle(f.derniere);
    a->Valeur = f.Texte();
    a->Variable = f.Texte();
    a->x = f.Longueur();
    a->MargeItem = f.Longueur();
    a->Y = f.Longueur();
    a->MargeSousItem = f.Longueur();
    for (int i = 0; i < 4; ++i) etat.Couleurs[i] = f.Long();
    for (int i = 0; i < 4; ++i) etat.Epaisseurs[i] = f.Entier();
    // A layout that cannot hold its items would never end a slot loop: refused here.
    const double haut = a->Hauteur != 0 ? a->Hauteur : 0.297;
    std::string refus;
    if (a->Epaisseur < 0)
      refus = cleNombre;
    else if (a->Epaisseur > 0 && haut - a->x - a->MargeItem <= kHauteurUtileMin)
      refus = cleHauteur;
    if (!refus.empty()) {
      rt::MsgBox("Description du Fond de Page incorrecte : " + refus, rt::vbExclamation, "MIREL");
      return false;
    }
    std::string l;
    while (!f.Fin()) {
      l = f.Ligne();
      if (l == "***") break;
      if (l == "**") {
        etat.colAnnot.push_back(a);
        a = std::make_shared<ClassAnnot>();
        a->TypeNote = f.Texte();
        a->Variable = f.Texte();
      } else if (LettreDeChamp(l)) {
        f.Champ(*a, l);
      }
    }
    etat.colAnnot.push_back(a);
    return true;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Lecture du fichier de description de document", e.Description, "ERREUR ARDEL MIREL");
    return false;
  }
}

}  // namespace mirel
