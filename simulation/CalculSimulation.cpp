// The samples of the current operation (approach, toolpath, retract) and the timer's step that
// moves the tool component along them.
#include <QLabel>
#include <QTimer>
#include <cmath>
#include <cstdlib>

#include "cad/cad.h"
#include "corvaneutil/CorvaneUtil.h"
#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "simulation/DlgSimul.h"
#include "util/UtilGeom.h"
#include "wire/Lintra.h"

namespace veksimul {

namespace {

// Half to even at three decimals, as the coordinates are shown.
double Arrondi3(double v) { return std::nearbyint(v * 1000.0) / 1000.0; }

}  // namespace

long DlgSimul::AjoutSegment(double x1, double y1, double z1, double x2, double y2, double z2, long index,
                            bool debut) {
  try {
    const double dx = x2 - x1, dy = y2 - y1, dz = z2 - z1;
    const double l = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (l < 1e-6) return index;
    const double pas = 10 * PasSim;
    long n = static_cast<long>(rt::Fix(l / pas + 1e-6));
    const double ux = dx / l * pas, uy = dy / l * pas, uz = dz / l * pas;
    if (!debut) --n;
    auto ecrit = [&](double x, double y, double z, double r) {
      if (TabPts.size() < static_cast<size_t>(index + 4)) TabPts.resize(static_cast<size_t>(index + 4));
      TabPts[index] = x;
      TabPts[index + 1] = y;
      TabPts[index + 2] = z;
      TabPts[index + 3] = r;
      index += 4;
    };
    for (long k = 0; k <= n; ++k) ecrit(x1 + k * ux, y1 + k * uy, z1 + k * uz, (k == 0 && debut) ? -1 : 0);
    if (!debut) ecrit(x2, y2, z2, -1);
    return index;
  } catch (const std::exception& e) {
    rt::ErrorBox("Segmentation linéaire", corvane::DescriptionErreur(e));
    return index;
  }
}

void DlgSimul::CalculSimulation() {
  int etape = 1;
  // Whatever stops the computation early leaves nothing of the previous operation to replay.
  TabPts.clear();
  IndexPt = 0;
  try {
    auto& doc = rt::Obj(docSim);
    const long numPhase = std::labs(static_cast<long>(doc.NumPhaseCour));
    std::string typePhase;
    for (long i = 1; i <= doc.Phases->Count(); ++i)
      if (doc.Phases->Item(i)->NumPhase == numPhase) {
        typePhase = doc.Phases->Item(i)->TypePhase;
        break;
      }
    etape = 2;
    if (!colOutils) colOutils = std::make_shared<rt::Collection<std::shared_ptr<ClassSim>>>();
    auto groupe = colOutils->Item(IndexOut);
    auto entree = rt::Obj(groupe).colop->Item(IndexOp);
    PasSim = entree->pas;
    etape = 3;
    auto op = doc.Operations->Item(entree->IndexO);
    setWindowTitle(QString::fromStdString("ARDEL SW - Simulation - " + std::string(op->NomOper) + " " +
                                          std::string(op->NomEU)));
    etape = 4;
    DecX = DecY = DecZ = 0;
    std::shared_ptr<ModeleOrigine> origine;
    for (long i = 1; i <= doc.Origines->Count(); ++i)
      if (doc.Origines->Item(i)->NumOrigine == op->NumOrigine) {
        origine = doc.Origines->Item(i);
        DecX = origine->DecalX;
        DecY = origine->DecalY;
        DecZ = origine->DecalZ;
        break;
      }
    etape = 6;
    bool placement = false;
    if (op->NumOrigine != doc.OrigineCour || ChangeOrig) {
      placement = true;
      ChangeOrig = false;
      while (doc.colAffichage->Count() > 0) doc.colAffichage->Remove(1);
      auto ad = DocActif();
      auto& d = rt::Obj(ad);
      const std::string nom =
          std::string(rt::Obj(origine).NomComposant) + "@" + corvane::NomDocument(d.GetPathName());
      if (!d.SelectByID(nom, "COMPONENT", 0, 0, 0)) {
        rt::MsgBox("COMPOSANT NON TROUVE", rt::vbExclamation, "ARDEL");
        return;
      }
      auto piece = cad::Cast<cad::Component>(rt::Obj(d.SelectionManager()).GetSelectedObject3(1));
      d.ClearSelection();
      etape = 7;
      if (rt::Obj(piece).GetSuppression() == 1) piece->SetSuppression(2);
      RotationComposant(ad, doc, op->NumOrigine);
      etape = 8;
      const auto& o = *origine;
      piece->SetXform({o.Transfo0, o.Transfo1, o.Transfo2, o.Transfo3, o.Transfo4, o.Transfo5, o.Transfo6,
                       o.Transfo7, o.Transfo8, o.Transfo9, o.Transfo10, o.Transfo11, o.Transfo12, o.Transfo13,
                       o.Transfo14, o.Transfo15});
      d.UpdateBox();
      d.UpdateFeatureScope();
      doc.MiseAJour();
    }
    etape = 9;
    const bool changeOutil = IndexOutPrec != IndexOut;
    FilSim = corvane::AfficheTrajet(pap, padin, entree->IndexO, changeOutil, static_cast<int>(IndexOp - 1));
    etape = 10;
    if (changeOutil || (placement && typePhase == "F")) {
      AfficheOutil(groupe->IndexO);
      if (!CompOutil) return;
    }
    etape = 11;
    const double zs = op->Zsecu / 1000.0 + DecZ;
    const double xs = op->Xsecu / 1000.0 + DecX;
    if (std::fabs(Zcour) < 1 && !changeOutil) {
      if (PtsTrajet.size() >= 4) {
        const size_t n = PtsTrajet.size() - 4;
        Xcour = PtsTrajet[n];
        Ycour = PtsTrajet[n + 1];
        Zcour = PtsTrajet[n + 2];
      }
    } else {
      Zcour = zs + 0.1;
      Xcour = xs + 0.1;
      Ycour = 0;
    }
    PtsTrajet.clear();
    PtsTrajet = UtilGeom().DiscretiserWire(FilSim, PasSim);
    if (PtsTrajet.size() < 4 || PtsTrajet.size() % 4 != 0) {
      PtsTrajet.clear();
      rt::MsgBox("Le calcul de simulation a échoué", rt::vbExclamation, "ERREUR ARDEL");
      return;
    }
    etape = 19;
    long index = 0;
    bool premier = true;
    LintraCurve appro;
    auto trace = [&](LintraCurve& c, bool& debut, double x1, double y1, double z1, double x2, double y2, double z2) {
      if (debut) c.AddLine({x1, y1, z1}, {x2, y2, z2});
      else c.LineTo({x2, y2, z2});
      debut = false;
    };
    auto approche = [&](double x1, double y1, double z1, double x2, double y2, double z2) {
      if (std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1) + (z2 - z1) * (z2 - z1)) < 1e-6) return;
      index = AjoutSegment(x1, y1, z1, x2, y2, z2, index, true);
      trace(appro, premier, x1, y1, z1, x2, y2, z2);
    };
    Xint = Xcour;
    Yint = Ycour;
    Zint = Zcour;
    const double s0 = PtsTrajet[0], s1 = PtsTrajet[1], s2 = PtsTrajet[2];
    etape = 20;
    const int mode = op->Approche;
    const double horiz = std::hypot(s0 - Xcour, s1 - Ycour);
    if (mode == 0) {
      etape = 21;
      if (zs > Zcour) {
        approche(Xcour, Ycour, Zcour, Xcour, Ycour, zs);
        Zint = zs;
      } else Zint = Zcour;
      if (horiz > 0) approche(Xcour, Ycour, Zint, s0, s1, Zint);
      if (Zint > s2) approche(s0, s1, Zint, s0, s1, s2);
    } else if (mode == 1 || mode == 11) {
      etape = 22;
      if (s2 > Zcour) {
        approche(Xcour, Ycour, Zcour, Xcour, Ycour, s2);
        Zint = s2;
      } else Zint = Zcour;
      if (horiz > 0) approche(Xcour, Ycour, Zint, s0, s1, Zint);
      if (Zint > s2) approche(s0, s1, Zint, s0, s1, s2);
    } else if (mode == 2 || mode == 10) {
      etape = 23;
      Zint = s2;
      if (std::fabs(Zcour - s2) > 1e-6) approche(Xcour, Ycour, Zcour, Xcour, Ycour, s2);
      if (horiz > 0) approche(Xcour, Ycour, s2, s0, s1, s2);
    } else if (mode == 3 || mode == 12) {
      approche(Xcour, Ycour, Zcour, s0, s1, s2);
    } else if (mode == 13) {
      if (xs > Xcour) {
        approche(Xcour, Ycour, Zcour, xs, Ycour, Zcour);
        Xint = xs;
      } else Xint = Xcour;
      if (std::fabs(s2 - Zcour) > 0) approche(Xint, Ycour, Zcour, Xint, s1, s2);
      if (Xint > s0) approche(Xint, s1, s2, s0, s1, s2);
    }
    etape = 24;
    auto liaison = std::make_shared<LintraWire>();
    if (!appro.Empty()) liaison->Add(appro);
    TabPts.resize(static_cast<size_t>(index));
    TabPts.insert(TabPts.end(), PtsTrajet.begin(), PtsTrajet.end());
    etape = 25;
    index += static_cast<long>(PtsTrajet.size());
    const size_t fin = PtsTrajet.size() - 4;
    Xint = PtsTrajet[fin];
    Yint = PtsTrajet[fin + 1];
    Zint = PtsTrajet[fin + 2];
    LintraCurve degage;
    bool debutDeg = true;
    auto retrait = [&](double x2, double y2, double z2) {
      const long avant = index;
      index = AjoutSegment(Xint, Yint, Zint, x2, y2, z2, index, false);
      if (index != avant) trace(degage, debutDeg, Xint, Yint, Zint, x2, y2, z2);
    };
    etape = 26;
    const int dz = op->DegageZ;
    if ((dz == 1 || dz == 2) && zs > Zint) {
      retrait(Xint, Yint, zs);
      Zint = zs;
    }
    etape = 27;
    if (dz > 1 && xs > Xint) {
      retrait(xs, Yint, Zint);
      Xint = xs;
    }
    etape = 28;
    if (dz == 4 && zs > Zint) retrait(Xint, Yint, zs);
    etape = 29;
    if (!degage.Empty()) liaison->Add(degage);
    auto affichage = std::make_shared<LintraDisplay>();
    affichage->Couleur({1, 0, 0, 0});
    affichage->Epaisseur(7);
    affichage->Motif(0x5555);
    liaison->Display(affichage);
    doc.colAffichage->Add(liaison);
    etape = 30;
    IndexPt = 0;
  } catch (const std::exception& e) {
    TabPts.clear();
    if (Timer1) Timer1->stop();
    rt::ErrorBox("Calcul Simulation - erreur=" + std::to_string(etape), corvane::DescriptionErreur(e));
  }
}

void DlgSimul::PasSimulation() {
  try {
    auto d = DocActif();
    auto& comp = rt::Obj(CompOutil);
    auto t = comp.GetXform();
    if (t.size() < 12) rt::Raise(rt::errSubscript);
    double r = 0;
    int fois = 0;
    bool arret = false;
    while (fois < NbPtsTop) {
      long n = static_cast<long>(TabPts.size() / 4);
      if (IndexPt >= n) {
        Timer1->stop();
        IndexPt = 0;
        if (IndexOp < colOutils->Item(IndexOut)->colop->Count()) {
          ++IndexOp;
          CalculSimulation();
          EtatBoutons();
          n = static_cast<long>(TabPts.size() / 4);
          // A failed computation leaves nothing to show: stay stopped.
          if (n == 0 || !CompOutil) return;
          Timer1->start();
        } else {
          return;
        }
      }
      const size_t b = static_cast<size_t>(IndexPt) * 4;
      Xcour = TabPts[b];
      Ycour = TabPts[b + 1];
      Zcour = TabPts[b + 2];
      r = TabPts[b + 3];
      long j = IndexPt + 1;
      for (; j <= IndexPt + NbPtsTop; ++j)
        if (j == n || TabPts[static_cast<size_t>(j) * 4 + 3] != 0) break;
      IndexPt = j;
      t[9] = Xcour;
      t[10] = Ycour;
      t[11] = Zcour;
      rt::Obj(CompOutil).SetXform(t);
      rt::Obj(d).GraphicsRedraw2();
      ++fois;
      if (r != 0 && ModeSim == 2) {
        arret = true;
        break;
      }
    }
    if (!arret) return;
    Timer1->stop();
    std::string texte = "X=" + corvane::FormatNombre(Arrondi3((Xcour - DecX) * 1000)) +
                        "  Y=" + corvane::FormatNombre(Arrondi3((Ycour - DecY) * 1000)) +
                        "  Z=" + corvane::FormatNombre(Arrondi3((Zcour - DecZ) * 1000));
    if (r > 0) texte += "   R=" + corvane::FormatNombre(Arrondi3(r * 1000));
    tCoord->setText(QString::fromStdString(texte));
  } catch (const std::exception& e) {
    // A tick that fails once fails again: stop rather than repeat the box every 10 ms.
    if (Timer1) Timer1->stop();
    rt::ErrorBox("Déplace Outil", corvane::DescriptionErreur(e));
  }
}

}  // namespace veksimul
