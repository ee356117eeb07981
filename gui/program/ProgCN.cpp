// Window-free rules of the phase dialog.
#include "gui/program/ProgCN.h"

#include <cmath>
#include <filesystem>

#include "corvaneutil/CorvaneUtil.h"
#include "runtime/errors.h"
#include "runtime/numtext.h"
#include "runtime/paths.h"
#include "runtime/textfile.h"

namespace progcn {

std::string FormatLignePhase(const std::string& designation, int position) {
  long p = static_cast<long>(position) * 10;
  if (p > 32767 || p < -32768) rt::Raise(rt::errOverflow);
  std::string n = std::to_string(std::labs(p));
  if (position < 10) n = "0" + n;
  return n + " " + designation;
}

size_t DernierSeparateur(const std::string& s) { return s.find_last_of("\\/"); }

std::string NomSansDossier(const std::string& path) {
  size_t k = DernierSeparateur(path);
  return k == std::string::npos ? path : path.substr(k + 1);
}

std::string NomFichierDefaut(const std::string& nomfich, const std::string& type, long numero,
                             const std::string& extension) {
  std::string ext = extension.empty() ? ".cn" : extension;
  if (ext[0] != '.') ext.insert(ext.begin(), '.');
  return rt::NativePath(nomfich + "_" + type + std::to_string(numero)).string() + ext;
}

namespace {
bool Absolu(const std::string& f) {
  if (f.empty()) return false;
  if (f[0] == '\\' || f[0] == '/') return true;
  return f.size() > 1 && f[1] == ':';
}
}  // namespace

std::string FichierCNComplet(const std::string& fichCN, const std::string& nomfich) {
  if (fichCN.empty() || Absolu(fichCN)) return fichCN;
  const size_t k = DernierSeparateur(nomfich);
  if (k == std::string::npos) return fichCN;
  return nomfich.substr(0, k + 1) + fichCN;
}

std::string FichierCNReel(const std::string& fichCN, const std::string& nomfich, const std::string& extension) {
  std::string base = FichierCNComplet(fichCN, nomfich);
  if (base.empty()) return "";
  // As the coder does: the name's extension goes, the post-processor's comes.
  const size_t sep = DernierSeparateur(base), point = base.find_last_of('.');
  if (point != std::string::npos && (sep == std::string::npos || point > sep)) base.erase(point);
  if (!extension.empty()) base += extension[0] == '.' ? extension : "." + extension;
  // Absolute: a document opened by a relative path still shows where the file really goes.
  std::error_code ec;
  const auto chemin = std::filesystem::absolute(rt::NativePath(base), ec);
  return (ec ? rt::NativePath(base) : chemin).lexically_normal().string();
}


// ---- installed lists ------------------------------------------------------------------------

void MachinesProcessus(const std::string& fichier, const std::string& procede,
                       const std::function<void(const MachineListee&)>& liste) {
  rt::TextReader f(rt::NativePath(fichier));
  std::string ligne;
  do {
    ligne = f.ReadLine();
  } while (ligne != procede && !f.AtEndOfStream());
  f.ReadLine();            // process name
  ligne = f.ReadLine();    // first type code
  while (ligne != "*" && !f.AtEndOfStream()) {
    MachineListee m;
    m.ligneType = ligne;
    m.type = rt::CInt(std::trunc(rt::Val(ligne)));
    m.nom = f.ReadLine();
    liste(m);
    ligne = f.ReadLine();
  }
}

std::vector<MachineListee> MachinesProcessus(const std::string& fichier, const std::string& procede) {
  std::vector<MachineListee> out;
  MachinesProcessus(fichier, procede, [&](const MachineListee& m) { out.push_back(m); });
  return out;
}

std::array<std::string, 3> LitDossierMachine(const std::string& fichier, int& failedStep) {
  std::array<std::string, 3> textes;
  failedStep = 6;
  rt::TextReader f(rt::NativePath(fichier));
  f.ReadLine();
  for (int s = 0; s < 3; ++s) {
    failedStep = 6 + s;
    std::string ligne = f.ReadLine();
    bool premier = true;
    while (ligne != "***" && !f.AtEndOfStream()) {
      textes[s] += (premier ? "" : "\r\n") + ligne;
      premier = false;
      ligne = f.ReadLine();
    }
  }
  failedStep = 9;
  return textes;
}

std::vector<std::string> TypesMatiere(const std::string& fichier) {
  std::vector<std::string> out;
  rt::TextReader f(rt::NativePath(fichier));
  std::string ligne = f.ReadLine();
  while (!f.AtEndOfStream()) {
    if (ligne == "***") out.push_back(ligne = f.ReadLine());
    ligne = f.ReadLine();
  }
  return out;
}

// Reads up to the type name of section k (sections counted from 0).
static void TrouveSection(rt::TextReader& f, int k) {
  int n = -1;
  while (n < k && !f.AtEndOfStream()) {
    if (f.ReadLine() == "***") {
      f.ReadLine();
      ++n;
    }
  }
}

std::vector<std::string> DesignationsMatiere(const std::string& fichier, int k) {
  std::vector<std::string> out;
  rt::TextReader f(rt::NativePath(fichier));
  TrouveSection(f, k);
  std::string ligne = f.ReadLine();
  while (ligne != "***" && !f.AtEndOfStream()) {
    out.push_back(ligne);
    for (int i = 0; i < 4; ++i) f.ReadLine();
    ligne = f.ReadLine();
  }
  return out;
}

Matiere LitMatiere(const std::string& fichier, int k, const std::string& designation) {
  Matiere m;
  rt::TextReader f(rt::NativePath(fichier));
  TrouveSection(f, k);
  std::string ligne = f.ReadLine();
  while (ligne != "***" && !f.AtEndOfStream() && !m.trouvee) {
    if (ligne != designation) {
      for (int i = 0; i < 4; ++i) f.ReadLine();
    } else {
      m.code = f.ReadLine();
      m.iso = f.ReadLine();
      m.durete = f.ReadLine();
      m.rm = f.ReadLine();
      m.trouvee = true;
    }
    if (!m.trouvee) ligne = f.ReadLine();
  }
  return m;
}

void LitOperateurs(const std::string& fichier, int& step, const std::function<void(const std::string&)>& liste) {
  step = 1;
  rt::TextReader f(rt::NativePath(fichier));
  step = 2;
  std::string ligne = f.ReadLine();
  while (!f.AtEndOfStream()) {
    liste(ligne);
    ligne = f.ReadLine();
  }
  step = 3;
  f.Close();
}

std::vector<std::string> LitOperateurs(const std::string& fichier, int& step) {
  std::vector<std::string> out;
  LitOperateurs(fichier, step, [&](const std::string& n) { out.push_back(n); });
  return out;
}

void EcritOperateurs(const std::string& fichier, const std::vector<std::string>& noms, std::string tape) {
  std::vector<std::string> lignes;
  for (const auto& n : noms) {
    lignes.push_back(n);
    if (n == tape) tape.clear();
  }
  if (!tape.empty()) lignes.push_back(tape);
  lignes.push_back("***");
  for (const auto& l : lignes) {
    std::string out, bad;
    if (!VersCp1252(l, out, bad)) rt::Raise(rt::errInvalidCall, "Caractère impossible à enregistrer : " + bad);
  }
  corvane::FichierExiste(fichier, 1);
  rt::WriteLines(rt::NativePath(fichier), lignes, rt::Encoding::Cp1252);
}

// ---- stock --------------------------------------------------------------------------------

double ArrondiPair(double x, int decimales) {
  double f = std::pow(10.0, decimales);
  return std::nearbyint(x * f) / f;  // default rounding mode: halves to even
}

std::string TexteCote(double x) { return corvane::FormatNombre(ArrondiPair(x, 2)); }

std::string RefusBarre(const std::string& nom, double diametre, double longueur, double diametrePiece,
                       double longueurPiece) {
  const std::string debut = "BRUT INCORRECT\r\nComposant " + nom + " : ";
  const std::string caseDiametre = "(case « Brut » de la ligne « Diamètre »)";
  const std::string caseLongueur = "(case « Brut » de la ligne « Longueur Z »)";
  // The boxes hold sizes to the hundredth: a bar equal to its part on them is not smaller.
  constexpr double kJeu = 0.005;
  if (!(diametre > 0))
    return debut + "le diamètre de la barre doit être > 0 (Ø" + TexteCote(diametre) + ")\r\n" + caseDiametre;
  if (!(longueur > 0))
    return debut + "la longueur de la barre doit être > 0 (" + TexteCote(longueur) + " mm)\r\n" + caseLongueur;
  if (diametrePiece > 0 && diametre + kJeu < diametrePiece)
    return debut + "la barre de Ø" + TexteCote(diametre) + " est plus petite que la pièce finie (Ø" +
           TexteCote(diametrePiece) + ")\r\nDonner un diamètre de brut >= " + TexteCote(diametrePiece) + " " +
           caseDiametre;
  if (longueurPiece > 0 && longueur + kJeu < longueurPiece)
    return debut + "la barre de " + TexteCote(longueur) + " mm de long est plus courte que la pièce finie (" +
           TexteCote(longueurPiece) + " mm)\r\nDonner une longueur de brut >= " + TexteCote(longueurPiece) + " " +
           caseLongueur;
  return "";
}

std::vector<Ecriture> RegleBrut(const std::string& change, ChampsBrut& c) {
  std::vector<Ecriture> w;
  auto v = [&](const std::string& n) { return rt::Val(c[n]); };
  auto set = [&](const std::string& n, const std::string& t) {
    c[n] = t;
    w.push_back({n, t});
  };
  auto regleDim = [&](const std::string& ax) {
    double b = v("tbDimBrut" + ax), p = v("tDimPiece" + ax);
    std::string s = b > p ? TexteCote((b - p) / 2) : "0";
    set("tbSurep" + ax + "m", s);
    set("tbSurep" + ax + "p", s);
  };
  auto somme = [&](const std::string& ax) {
    set("tbDimBrut" + ax, TexteCote(v("tDimPiece" + ax) + v("tbSurep" + ax + "m") + v("tbSurep" + ax + "p")));
  };
  const std::string type = c["tbTypeBrut"];
  if (change == "tbDimBrutX" || change == "tbDimBrutZ") {
    regleDim(change.substr(9));
  } else if (change == "tbDimBrutY") {
    regleDim("Y");
    if (type == "C") {
      set("tbSurepXm", c["tbSurepYm"]);
      set("tbSurepXp", c["tbSurepYp"]);
      set("tbDimBrutX", c["tbDimBrutY"]);
    }
  } else if (change == "tbSurepXm" || change == "tbSurepXp") {
    somme("X");
  } else if (change == "tbSurepZm" || change == "tbSurepZp") {
    somme("Z");
  } else if (change == "tbSurepYm" || change == "tbSurepYp") {
    if (type == "P") {
      somme("Y");
    } else {
      const std::string autre = change == "tbSurepYm" ? "tbSurepYp" : "tbSurepYm";
      set("tbDimBrutY", TexteCote(v("tDimPieceY") + 2 * v(change)));
      set(autre, c[change]);
      set("tbSurepXp", c[change]);
      set("tbSurepXm", c[change]);
      set("tbDimBrutX", c["tbDimBrutY"]);
    }
  }
  return w;
}

// ---- mobility -----------------------------------------------------------------------------

std::string CodeTypeMachine(const std::string& texte) {
  std::string s = "000" + texte;
  return s.size() > 5 ? s.substr(s.size() - 5) : s;
}

ChoixMobilite Mobilite(const std::string& typeMachine, int m) {
  ChoixMobilite r;
  std::string code = CodeTypeMachine(typeMachine);
  std::string axes = code.substr(0, 3);
  char genre = code.size() >= 4 ? code[3] : ' ';
  auto in = [&](std::initializer_list<const char*> l) {
    for (auto s : l)
      if (axes == s) return true;
    return false;
  };
  r.m = m;
  if (genre == '1') {
    r.genre = 1;
    if (axes == "000") {
      r.tab = {6, -1, -1, -1};
      r.m = 6;
    } else if (in({"010", "020"})) {
      r.tab = {6, 2, -1, -1};
      if (m != 6) r.m = 2;
    } else if (in({"110", "210", "120", "220"})) {
      r.tab = {6, 2, 4, -1};
      if (m == 1 || m == 3 || m == 5) r.m = 4;
      else if (m == 0) r.m = 2;
    } else if (in({"011", "012", "021", "022"})) {
      r.tab = {6, 2, -1, 5};
      if (m == 1 || m == 3 || m == 4) r.m = 5;
      else if (m == 0) r.m = 2;
    } else {
      r.tab = {6, 2, 4, 5};
      if (m == 1) r.m = 4;
      else if (m == 3) r.m = 5;
      else if (m == 0) r.m = 2;
    }
  } else if (genre == '2') {
    r.genre = 2;
    if (axes == "000") {
      r.tab = {0, -1, -1, -1};
      r.m = 0;
    } else if (in({"100", "200"})) {
      r.tab = {0, 1, -1, -1};
      if (m == 4) r.m = 1;
      else if (m > 1) r.m = 0;
    } else if (in({"010", "020"})) {
      r.tab = {0, -1, 3, -1};
      if (m == 2 || m == 5) r.m = 3;
      else if (m == 1 || m > 3) r.m = 0;
    } else {
      r.tab = {0, 1, 3, -1};
      if (m == 2 || m == 5) r.m = 3;
      else if (m == 4) r.m = 1;
      else if (m == 6) r.m = 0;
    }
  }
  return r;
}

// ---- times, paging, order -----------------------------------------------------------------

std::string TotalTemps(const std::string& ti, const std::string& tc, const std::string& tm) {
  return corvane::FormatNombre(rt::Val(ti) + rt::Val(tc) + rt::Val(tm));
}

int HautPicOut(int i, int v) { return static_cast<int>(std::trunc(i * 2760 - v * 68.45)); }

void RetireOrdre(std::array<int16_t, 51>& t, int d, int c) {
  for (int k = d; k < 50; ++k) t[k] = t[k + 1];
  t[50] = 0;
  for (auto& e : t)
    if (e > c) --e;
}

// ---- NC text ------------------------------------------------------------------------------

bool VersCp1252(const std::string& utf8, std::string& out, std::string& bad) {
  out = rt::Utf8ToCp1252(utf8);
  // A '?' that was not in the text stands for a character the code page lacks.
  size_t i = 0, j = 0;
  while (i < utf8.size() && j < out.size()) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
    if (out[j] == '?' && utf8[i] != '?') {
      bad = utf8.substr(i, len);
      return false;
    }
    i += len;
    ++j;
  }
  return true;
}

double HauteurBloc(size_t operations) { return 17.0 + 5.0 * static_cast<double>(operations); }

std::vector<PageImprimee> MiseEnPageNomenclature(const std::vector<BlocPhase>& blocs) {
  std::vector<PageImprimee> pages;
  double y = 300;
  auto nouvellePage = [&] {
    pages.emplace_back();
    y = 45;
  };
  auto texte = [&](double x, double yy, const std::string& t, bool gras, double taille) {
    pages.back().textes.push_back({x, yy, t, gras, taille});
  };
  for (const auto& b : blocs) {
    if (y + HauteurBloc(b.operations.size()) > 287) nouvellePage();
    texte(12.5, y + 2, b.label, true, 14);
    texte(27.5, y + 2, b.designation, true, 14);
    texte(27.5, y + 9, b.comment, false, 10);
    texte(102.5, y + 2, b.machine, false, 10);
    if (!b.numProg.empty()) texte(157, y + 2, "programme %" + b.numProg, false, 8);
    if (!b.fichCN.empty()) texte(157, y + 9, b.fichCN, false, 8);
    y += 15;
    for (const auto& op : b.operations) {
      if (y + 5 > 287) nouvellePage();
      texte(35, y, op, false, 10);
      y += 5;
    }
    if (y < 270) {
      y += 2;
      pages.back().traits.push_back({10, y, 200, y, 0.35});
    }
  }
  if (pages.empty()) pages.emplace_back();
  return pages;
}

}  // namespace progcn
