/*
 * Lays out the tool sheets in millimetres on an abstract drawing surface. ImprimeFichesOutils
 * starts a page for each group of four tools, prints the header, then stacks the blocks under it;
 * a block writes its texts, tables and gauges and ends with the dimension picture and its values.
 * Origins are passed down the calls and added by small local lambdas, so moving the page origin
 * moves the whole sheet. The font is state held by the surface: it has to be set before a text is
 * written, and also before one is cut, since CoupeTexte measures in the current font.
 */
#include "gui/program/FicheImpression.h"

#include <cmath>
#include <charconv>
#include <clocale>
#include <cstdio>

#include "corvaneutil/CorvaneUtil.h"
#include "corvaneutil/ImageOutil.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"

namespace progcn {

namespace {
std::string Nombre(double v) { return corvane::FormatNombre(v); }
// Gauge value: raised by half a thousandth, then rounded to three decimals (halves to even).
std::string Jauge(double v) { return corvane::FormatNombre(std::nearbyint((v + 0.0005) * 1000.0) / 1000.0); }
// "#0.00": at least one integer digit, two decimals, the system's decimal separator (the one
// of the numeric locale, which the application takes from the environment).
std::string DeuxDecimales(double v) {
  char b[64];
  // to_chars ignores the locale and writes a point, so only that character has to be exchanged:
  // 0.1 gives "0.10", then "0,10" where the decimal separator is a comma.
  auto r = std::to_chars(b, b + sizeof b, v, std::chars_format::fixed, 2);
  std::string t(b, r.ptr);
  const char* sep = std::localeconv()->decimal_point;
  if (const size_t p = t.find('.'); p != std::string::npos && sep && *sep) t.replace(p, 1, sep);
  return t;
}
// Removes blanks only; tabs and other white space stay. A text made of blanks alone gives "".
std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}
// Byte length of the UTF-8 character ending at end (exclusive).
size_t DernierCaractere(const std::string& s) {
  size_t i = s.size();
  if (i == 0) return 0;
  // Steps back over the continuation bytes (10xxxxxx) to the lead byte: a text ending in "é" gives
  // 2, one ending in "e" gives 1.
  do --i;
  while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80);
  return s.size() - i;
}
}  // namespace

namespace {
void Entete(SurfaceFiche& s, double x0, double y0, int page, int pages, const EnteteFiche& e) {
  auto L = [&](double a, double b, double c, double d, double p) { s.Ligne(x0 + a, y0 + b, x0 + c, y0 + d, p); };
  auto T = [&](double x, double y, const std::string& t) { s.Texte(x0 + x, y0 + y, t); };
  s.Rectangle(x0 + 10, y0 + 10, x0 + 200, y0 + 287, 0.5);
  L(10, 49, 200, 49, 0.5);
  // Each row is x1, y1, x2, y2. The rules are 6.5 mm apart from y 10, and the texts start 2 mm
  // below them (12, 18.5, 25...). The last row is the diagonal between the page number and the
  // page count.
  const double l[][4] = {{10, 29.5, 155, 29.5}, {82.5, 16.5, 155, 16.5}, {82.5, 23, 155, 23},
                         {82.5, 36, 200, 36},   {82.5, 42.5, 200, 42.5}, {82.5, 10, 82.5, 49},
                         {155, 10, 155, 49},    {185, 10, 185, 36},      {185, 36, 200, 10}};
  for (const auto& x : l) L(x[0], x[1], x[2], x[3], 0.35);
  s.Police(24, true);
  T(12.7, 12, "FICHE OUTIL");
  s.Police(18, true);
  // Phases are numbered by tens: the third line of the list prints "Phase 30", and no selection
  // prints "Phase 0".
  T(12.7, 21, "Phase " + std::to_string(10 * e.positionPhase));
  s.Police(14, true);
  T(12.7, 32, e.designation);
  T(12.7, 40, e.machine);
  s.Police(8, false);
  const char* titres[] = {"Ensemble", "Pièce", "Matière", "Série", "Programme", "Fichier"};
  for (int i = 0; i < 6; ++i) T(84, 12 + 6.5 * i, titres[i]);
  T(157.5, 38, "Nom");
  T(157.5, 44.5, "Date");
  s.Police(8, true);
  T(102, 12, e.ensemble);
  T(102, 18.5, e.piece);
  T(102, 25, e.matiere);
  T(102, 31.5, e.serie);
  T(102, 38, "%" + e.numProg);
  T(102, 44.5, e.fichierCN);
  T(168, 38, e.operateur);
  T(168, 44.5, e.date);
  if (!e.logo.empty()) s.Image(x0 + 158.5, y0 + 11.8, e.logo);
  s.Police(18, true);
  // The leading blank shifts a one-digit page number to the right, towards the place of the units
  // of a two-digit one.
  T(186, 13.5, (page < 10 ? " " : "") + Nombre(page));
  T(192, 26, Nombre(pages));
}
}  // namespace

void ImprimeEnteteFicheOutil(SurfacePages& s, double x0, double y0, int page, int pages, const EnteteFiche& e) {
  try {
    Entete(s, x0, y0, page, pages, e);
  } catch (const rt::RuntimeError& err) {
    // The job is abandoned before the message box, so the partial drawing is already dropped while
    // the user reads the error. Only rt::RuntimeError is handled here; another exception goes on
    // to the caller.
    s.AbandonneTravail();
    rt::ErrorBox("Impression de l'entête de la fiche outil", err.Description);
  }
}

namespace {
// Moves characters one by one from the end of premier to the front of reste until premier fits.
// With aUnBlanc it goes on to the next blank, keeping the first cut that fitted as a fallback.
// With room for 14 equal characters, "FRAISE DEUX TAILLES" first fits as "FRAISE DEUX TA", then is
// cut at the blank into "FRAISE DEUX" and "TAILLES".
std::string Coupe(SurfaceFiche& s, std::string& texte, double largeur, bool aUnBlanc) {
  std::string premier = Trim(texte), reste;
  if (s.Largeur(premier) <= largeur) {
    texte = premier;
    return "";
  }
  std::string repli, repliReste;
  bool trouve = false, blanc = false;
  // Stops while one whole character is left, so premier never becomes empty.
  while (premier.size() >= 2 && DernierCaractere(premier) < premier.size()) {
    const size_t n = DernierCaractere(premier);
    const std::string c = premier.substr(premier.size() - n);
    // Whole UTF-8 characters are moved; cutting by bytes could split an accented letter between
    // the two lines.
    premier.erase(premier.size() - n);
    reste = c + reste;
    if (s.Largeur(premier) <= largeur) {
      if (!aUnBlanc) {
        trouve = true;
        repli = premier;
        repliReste = reste;
        break;
      }
      if (c == " ") {
        blanc = true;
        break;
      }
      // Only the first fit is kept, because it is the longest; it serves when no blank is found
      // further left.
      if (!trouve) {
        trouve = true;
        repli = premier;
        repliReste = reste;
      }
    }
  }
  if (blanc) {
    texte = Trim(premier);
    return Trim(reste);
  }
  if (trouve) {
    texte = repli;
    return Trim(repliReste);
  }
  // nothing fits: the first character alone
  const std::string t = Trim(texte);
  // The character is taken with its continuation bytes, even if it is wider than the line, so a
  // text that is not empty gives up at least one character.
  size_t n = 1;
  while (n < t.size() && (static_cast<unsigned char>(t[n]) & 0xC0) == 0x80) ++n;
  texte = t.substr(0, n);
  return Trim(t.substr(n));
}
}  // namespace

std::string CoupeTexte(SurfaceFiche& s, std::string& texte, double largeur, bool aUnBlanc) {
  std::string t = texte;
  try {
    std::string reste = Coupe(s, t, largeur, aUnBlanc);
    texte = t;
    return reste;
  } catch (const rt::RuntimeError& err) {
    // the whole text is printed on its line
    rt::ErrorBox("Coupure de texte", err.Description);
    return "";
  }
}

namespace {
// A value slot over the picture, from the block's origin; x -1 when the slot is empty.
struct Place {
  double x = -1, y = 0;
};
struct PlacesImage {
  Place jaugeX, jaugeZ, diametre, longueur;
};

// The slots of an orientation code; none for a code outside the table.
bool PlacesDeImage(int code, const std::string& sf, PlacesImage& p) {
  // The first two letters select a layout variant; an empty sub-family gives an empty prefix,
  // which matches none.
  const std::string deux = sf.substr(0, 2);
  const bool gorge = deux == "GP" || deux == "GR" || deux == "GF";
  // The slots filled decide what is printed: code 0 has no X gauge, codes 10 to 48 have no
  // diameter, and 50, 55 and 56 have all four values.
  if (code == 0) {
    p = {{-1, 0}, {188, 23}, {162, 48}, {135, 28}};
  } else if (code == 10 || code == 20 || code == 40) {
    p = {{188, 23}, {162, 48}, {-1, 0}, {135, 37.5}};
    if (gorge || deux == "TR") p.longueur = {135, 43};
    // This sub-family has its Z gauge at the top of the picture and no length slot.
    if (sf == "BUTE") {
      p.jaugeZ = {162, 8};
      p.longueur.x = -1;
    }
  } else if (code == 11 || code == 21 || code == 41) {
    p = {{135, 23}, {168, 48}, {-1, 0}, {188, 37.5}};
    if (gorge || deux == "TR") {
      p.jaugeZ = {169, 48};
      p.longueur = {135, 45};
    }
  } else if ((code >= 15 && code <= 18) || (code >= 25 && code <= 28) || code == 35 || code == 36 ||
             (code >= 45 && code <= 48)) {
    p = {{188, 18}, {158, 8}, {-1, 0}, {135, 23}};
    if (gorge) p.longueur = {135, 18};
    else if (sf == "FI") p.longueur = {135, 31};
  } else if (code == 30) {
    p = {{188, 23}, {162, 48}, {-1, 0}, {144, 38}};
  } else if (code == 50) {
    p = {{188, 23}, {166, 8}, {158, 48}, {135, 28}};
  } else if (code == 55 || code == 56) {
    p = {{188, 18}, {162, 8}, {135, 28}, {158, 48}};
  } else {
    return false;
  }
  return true;
}

void ImageOutil(SurfaceFiche& s, double x, double y, const ModeleOutil& o, const std::string& dirInstall) {
  const std::string image =
      corvane::ImageDimensionsOutil(dirInstall, o.FamilOutil, o.SousFamilOutil, o.TypePlaquette, o.CodeTour);
  // Painted before the code is looked up, so a tool whose code has no slots can still show its
  // picture.
  if (!image.empty()) s.Image(x + 144.5, y + 5, image);
  s.Police(8, false);
  PlacesImage p;
  // A code outside the table has no places: its values are left out.
  if (!PlacesDeImage(o.CodeTour, o.SousFamilOutil, p)) return;
  auto T = [&](const Place& pl, double v) { s.Texte(x + pl.x, y + pl.y, rt::Str(v)); };
  // An X gauge that rounds to 0, such as 0.4, is left out, while a negative one like -12 is
  // printed; the Z gauge must be above 0. The Z slot needs no test of its own because each layout
  // fills it.
  if (p.jaugeX.x > 0 && std::nearbyint(o.JaugeX) != 0) T(p.jaugeX, o.JaugeX);
  if (o.JaugeZ > 0) T(p.jaugeZ, o.JaugeZ);
  if (p.diametre.x > 0) T(p.diametre, o.Diametre);
  if (p.longueur.x > 0) {
    // Among the codes of the table, 10 to 48 print the insert size, even when it is 0; code 0 and
    // those from 50 print the useful length, and only if it is positive.
    if (o.CodeTour != 0 && o.CodeTour <= 49) T(p.longueur, o.DimPlaquette);
    else if (o.LongUtil > 0) T(p.longueur, o.LongUtil);
  }
}
}  // namespace

void ImprimeImageOutil(SurfaceFiche& s, double x, double y, const ModeleOutil& o, const std::string& dirInstall) {
  try {
    ImageOutil(s, x, y, o, dirInstall);
  } catch (const rt::RuntimeError& err) {
    // The error is reported without abandoning the job: the block that called this keeps what it
    // has already drawn.
    rt::ErrorBox("Impression de l'image outil", err.Description);
  }
}

namespace {
void BlocOutil(SurfaceFiche& s, double x, double y, const ModeleOutil& o, bool tournage, const std::string& tc,
               const std::string& ti, const std::string& dirInstall) {
  auto T = [&](double a, double b, const std::string& t) { s.Texte(x + a, y + b, t); };
  auto R = [&](double a, double b, double c, double d) { s.Rectangle(x + a, y + b, x + c, y + d, 0); };
  auto L = [&](double a, double b, double c, double d) { s.Ligne(x + a, y + b, x + c, y + d, 0); };
  s.Police(8, false);
  T(12, 2.5, "Outil");
  if (tournage) {
    T(15, 25, std::string(o.PorteOutil) == "TAR" ? "Tourelle arrière" : "Tourelle avant");
    if (o.OutilTournant == 1) T(50, 25, "Outil tournant");
  }
  // Prints a text on one or two lines of 66 mm, which from x 15 end at 81, just before the boxes
  // at 82.5. What exceeds the second line is dropped. The caller must set the font first, since
  // the cut depends on it.
  auto deuxLignes = [&](const std::string& texte, double y1, double y2, bool blanc) {
    std::string t = texte;
    std::string reste = CoupeTexte(s, t, 66, blanc);
    T(15, y1, t);
    if (!reste.empty()) {
      CoupeTexte(s, reste, 66, false);
      T(15, y2, reste);
    }
  };
  s.Police(10, true);
  deuxLignes(o.Designation, 7, 12, true);
  s.Police(8, false);
  deuxLignes(o.Reference, 17, 21, true);
  // One line only, cut at the last character that fits; the remainder is dropped.
  auto uneLigne = [&](const std::string& texte, double yy) {
    std::string t = texte;
    CoupeTexte(s, t, 66, false);
    T(15, yy, t);
  };
  // One filled field is enough to show the title, and both lines keep their fixed heights.
  if (!std::string(o.Adaptateur1).empty() || !std::string(o.Adaptateur2).empty()) {
    T(12, 31, "Adaptateur");
    uneLigne(o.Adaptateur1, 35.5);
    uneLigne(o.Adaptateur2, 39.5);
  }
  if (!std::string(o.Attachement).empty() || !std::string(o.Tirette).empty()) {
    T(12, 45.5, "Attachement");
    uneLigne(o.Attachement, 50);
    uneLigne(o.Tirette, 54);
  }
  R(82.5, 2, 97.5, 11);
  s.Police(18, true);
  T(84, 3, "T" + Nombre(o.NumOutil));
  R(82.5, 12.75, 97.5, 34.25);
  T(84, 13.25, "D" + Nombre(o.Cor1));
  R(82.5, 36, 97.5, 57.5);
  // The second box is drawn in any case, but stays empty without a second corrector.
  if (o.Cor2 > 0) T(84, 36.5, "D" + Nombre(o.Cor2));
  // The labels sit 3 mm above their values. A gauge of zero, a negligible one or a negative one
  // leaves its place blank.
  auto jauges = [&](double yx, double yz, double vx, double vz) {
    s.Police(8, false);
    T(84, yx - 3, "Jauge X");
    T(84, yz - 3, "Jauge Z");
    s.Police(10, true);
    if (vx > 0.000001) T(84, yx, Jauge(vx));
    if (vz > 0.000001) T(84, yz, Jauge(vz));
  };
  jauges(23, 30, o.JaugeX, o.JaugeZ);
  // The second corrector's gauges are the first ones shifted by its offsets: 50 with an offset of
  // -3 passes 47.
  if (o.Cor2 > 0) jauges(46.25, 53.25, o.JaugeX + o.DecCor2X, o.JaugeZ + o.DecCor2Z);
  R(100, 2, 132, 28);
  for (double yy : {8.5, 15.0, 21.5}) L(100, yy, 132, yy);
  L(116, 2, 116, 28);
  s.Police(8, false);
  // At constant cutting speed the rotation follows the diameter being cut, so N and Vf have no
  // single value and their cells stay empty.
  const bool n = o.VcConstante == 0;
  T(101.5, 3.5, "Vc m/min");
  // Cut to the integer, not rounded: 119.9 prints 119.
  T(117.5, 3.5, Nombre(std::trunc(o.Vc)));
  if (n) {
    T(101.5, 10, "N tr/min");
    T(117.5, 10, Nombre(std::trunc(o.Fb)));
  }
  const std::string fam = o.FamilOutil;
  // Only the label changes with the family; the value printed is Fz in both cases.
  T(101.5, 16.5, fam == "FP" || fam == "FM" ? "fz mm/dt" : "f mm/tr");
  T(117.5, 16.5, DeuxDecimales(o.Fz));
  if (n) {
    T(101.5, 23, "Vf mm/min");
    T(117.5, 23, Nombre(std::trunc(o.Vf)));
  }
  R(100, 29.75, 132, 42.75);
  L(100, 36.25, 132, 36.25);
  L(116, 29.75, 116, 42.75);
  T(101.5, 31.25, "Rotation");
  const int sr = o.SensRot;
  T(117.5, 31.25, sr == 1 ? "Trigo" : sr == 0 ? "Arrêt" : sr == -1 ? "Horaire" : "");
  T(101.5, 37.75, "Lubrif.");
  T(117.5, 37.75, o.Arrosage == 3 ? "1 + 2" : Nombre(o.Arrosage));
  // A tool without times comes with two empty strings and gets no time table.
  if (!tc.empty() || !ti.empty()) {
    R(100, 44.5, 132, 57.5);
    L(100, 51, 132, 51);
    L(116, 44.5, 116, 57.5);
    T(101.5, 46, "Tc min");
    T(117.5, 46, tc);
    T(101.5, 52.5, "Ti min");
    T(117.5, 52.5, ti);
  }
  ImprimeImageOutil(s, x, y, o, dirInstall);
}
}  // namespace

void ImprimeOutil(SurfacePages& s, double x, double y, const ModeleOutil& o, bool tournage, const std::string& tc,
                  const std::string& ti, const std::string& dirInstall) {
  try {
    BlocOutil(s, x, y, o, tournage, tc, ti, dirInstall);
  } catch (const rt::RuntimeError& err) {
    s.AbandonneTravail();
    rt::ErrorBox("Impression d'un outil", err.Description);
  }
}

void DecalagesImpression(const std::vector<std::string>& lignes, double& x0, double& y0) {
  // A missing line, or one of three characters or fewer, gives an offset of 0; "X0=2.5" gives 2.5.
  auto v = [&](size_t i) { return i < lignes.size() && lignes[i].size() > 3 ? rt::Val(lignes[i].substr(3)) : 0.0; };
  x0 = v(3);
  y0 = v(4);
}

void ImprimeFichesOutils(SurfacePages& s, double x0, double y0, const std::vector<OutilImprime>& outils,
                         bool tournage, EnteteFiche entete, const std::string& dirInstall, int& etape) {
  const int n = static_cast<int>(outils.size());
  // Rounds up: 9 tools need (9 + 3) / 4 = 3 pages, and no tool needs none.
  const int pages = (n + 3) / 4;
  int page = 0;
  double decalage = 0;
  for (int i = 1; i <= n; ++i) {
    // Set before NouvellePage, whose errors are not caught here, so that the caller's message can
    // tell which tool was reached.
    etape = 7 + i;
    if (i % 4 == 1) {
      ++page;
      // The first tool is drawn on the page already current; only later groups ask for a new one.
      if (i > 1) s.NouvellePage();
      ImprimeEnteteFicheOutil(s, x0, y0, page, pages, entete);
      // Chosen so that adding 59.5 puts the first block at 49, on the header's bottom rule. The
      // next ones start at 108.5, 168 and 227.5, and the fourth ends at 287, on the frame.
      decalage = -10.5;
    }
    decalage += 59.5;
    ImprimeOutil(s, x0, y0 + decalage, *outils[i - 1].outil, tournage, outils[i - 1].tc, outils[i - 1].ti, dirInstall);
    // The fourth block, at 227.5, gets no separator because the frame already closes it.
    if (decalage < 200) s.Ligne(x0 + 10, y0 + decalage + 59.5, x0 + 200, y0 + decalage + 59.5, 0.35);
  }
}

}  // namespace progcn
