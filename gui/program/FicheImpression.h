#pragma once
// The printed tool sheet's layout on a drawing surface in millimetres, without windows: the
// page header, the tool blocks, the dimension picture and its values, and the text cut. Each of
// the four drawing procedures reports its own run-time errors and returns: a header or a tool
// block first abandons the job drawn so far, and what is drawn afterwards forms a new job.
#include <string>
#include <vector>

#include "model/modele.h"

namespace progcn {

class SurfaceFiche {
public:
  virtual ~SurfaceFiche() = default;
  virtual void Police(double points, bool gras) = 0;
  // A text by its top-left corner.
  virtual void Texte(double x, double y, const std::string& t) = 0;
  virtual double Largeur(const std::string& t) = 0;  // printed width, mm, in the current font
  virtual void Ligne(double x1, double y1, double x2, double y2, double plumeMm) = 0;
  virtual void Rectangle(double x1, double y1, double x2, double y2, double plumeMm) = 0;
  virtual void Image(double x, double y, const std::string& fichier) = 0;  // at its own size
};

// A surface that can start pages and abandon its job: the drawings after an abandon form a new
// job, sent at the end of the run.
class SurfacePages : public SurfaceFiche {
public:
  virtual void NouvellePage() = 0;
  virtual void AbandonneTravail() = 0;
};

// Texts of the header, from the dialog.
struct EnteteFiche {
  int positionPhase = 0;  // selected line of the phase list, from 1; 0 when none
  std::string designation, machine, ensemble, piece, matiere, serie, numProg, fichierCN, operateur, date;
  std::string logo;  // picture file, "" when none
};

void ImprimeEnteteFicheOutil(SurfacePages& s, double x0, double y0, int page, int pages, const EnteteFiche& e);
void ImprimeOutil(SurfacePages& s, double x, double y, const ModeleOutil& o, bool tournage, const std::string& tc,
                  const std::string& ti, const std::string& dirInstall);
// The dimension picture chosen for the tool, painted at (x + 144.5, y + 5) at its own size, and
// the gauges, diameter and insert size or useful length at the places its orientation code gives.
void ImprimeImageOutil(SurfaceFiche& s, double x, double y, const ModeleOutil& o, const std::string& dirInstall);
// Cuts texte to the width: texte keeps the part that fits, the rest is returned. On an error
// texte is left as it was and nothing remains.
std::string CoupeTexte(SurfaceFiche& s, std::string& texte, double largeur, bool aUnBlanc);

// The offsets of Mirel.cfg: from the fourth character of its fourth and fifth lines.
void DecalagesImpression(const std::vector<std::string>& lignes, double& x0, double& y0);

// The pages of the run: headers, blocks, separators. etape follows the run's step (7 + i while
// tool i is printed) for the run's own error message.
struct OutilImprime {
  const ModeleOutil* outil;
  std::string tc, ti;
};
void ImprimeFichesOutils(SurfacePages& s, double x0, double y0, const std::vector<OutilImprime>& outils,
                         bool tournage, EnteteFiche entete, const std::string& dirInstall, int& etape);

}  // namespace progcn
