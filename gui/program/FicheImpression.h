#pragma once
// The printed tool sheet's layout on a drawing surface in millimetres, without windows: the
// page header, the tool blocks, the dimension picture and its values, and the text cut.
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

// Texts of the header, from the dialog.
struct EnteteFiche {
  int positionPhase = 0;  // selected line of the phase list, from 1; 0 when none
  std::string designation, machine, ensemble, piece, matiere, serie, numProg, fichierCN, operateur, date;
  std::string logo;  // picture file, "" when none
};

void ImprimeEnteteFicheOutil(SurfaceFiche& s, double x0, double y0, int page, int pages, const EnteteFiche& e);
void ImprimeOutil(SurfaceFiche& s, double x, double y, const ModeleOutil& o, bool tournage, const std::string& tc,
                  const std::string& ti, const std::string& dirInstall);
void ImprimeImageOutil(SurfaceFiche& s, double x, double y, const ModeleOutil& o, const std::string& dirInstall);
// Cuts texte to the width: texte keeps the part that fits, the rest is returned.
std::string CoupeTexte(SurfaceFiche& s, std::string& texte, double largeur, bool aUnBlanc);

// The offsets of Mirel.cfg: from the fourth character of its fourth and fifth lines.
void DecalagesImpression(const std::vector<std::string>& lignes, double& x0, double& y0);

// The whole run on a surface that can start pages: headers, blocks, separators.
class SurfacePages : public SurfaceFiche {
public:
  virtual void NouvellePage() = 0;
};
struct OutilImprime {
  const ModeleOutil* outil;
  std::string tc, ti;
};
void ImprimeFichesOutils(SurfacePages& s, double x0, double y0, const std::vector<OutilImprime>& outils,
                         bool tournage, EnteteFiche entete, const std::string& dirInstall);

}  // namespace progcn
