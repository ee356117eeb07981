// Recognition on a real B-rep: the block placed in an assembly, results in the general frame.
#include <gtest/gtest.h>

#include <cmath>

#include "fixtures.h"
#include "runtime/msgbox.h"

using namespace forme;
using formetest::Bloc;
using formetest::Gen;

namespace {

class Reco : public ::testing::Test {
protected:
  formetest::TempDir dir;
  rt::MsgBoxRecorder boxes;
};

void Dump() {
  auto& g = Global();
  auto show = [](const char* n, const ColFaces& c) {
    for (long i = 1; i <= c.Count(); ++i) {
      auto& r = *c.Item(i);
      printf("%s[%ld] %s t%d prof%d id%d etat%d cc%d deb%d z %.6f..%.6f ptmin(%.5f %.5f %.5f) ptmax(%.5f %.5f %.5f) ptc(%.5f %.5f %.5f) r1 %.5f r2 %.5f prec=%s suiv=%s ref=%s\n",
             n, i, r.nomface.c_str(), r.typeFace, r.profil, r.idProfil, r.Etat, r.concave, r.debouchant, r.zmin, r.zmax,
             r.ptmin->x, r.ptmin->y, r.ptmin->z, r.ptmax->x, r.ptmax->y, r.ptmax->z, r.ptc->x, r.ptc->y, r.ptc->z, r.r1,
             r.r2, r.FacePrec.c_str(), r.FaceSuiv.c_str(), r.NomFaceRef.c_str());
    }
  };
  show("fond", g.colFond);
  show("parois", g.colParois);
  show("paroisFond", g.colParoisFond);
  show("contour", g.colParoisContour);
  show("raccords", g.colRaccords);
  show("trous", g.colTrous);
}

TEST_F(Reco, Explore) {
  formetest::Scene s(dir);
  int n = 0;
  for (auto f = s.part->body()->GetFirstFace(); f; f = f->GetNextFace()) {
    RfFace r = NewRfFace();
    r->LireFace(f, s.part, 0);
    printf("face %d %s type %d ptc %.5f %.5f %.5f V %.3f %.3f %.3f r1 %.5f R3 %.5f cc %d\n", n++, r->nomface.c_str(),
           r->typeFace, r->ptc->x, r->ptc->y, r->ptc->z, r->Vect->vx, r->Vect->vy, r->Vect->vz, r->r1, r->R3,
           r->concave);
  }
  for (auto& b : boxes.calls) printf("BOX %s\n", b.text.c_str());
}

TEST_F(Reco, ExplorePocketA) {
  formetest::Scene s(dir);
  auto fond = s.Pick(0.03, 0.07, 0.02);
  int r = AnalyseFond(fond, s.part, 1);
  printf("result %d ZFond %f\n", r, Global().ZFond);
  Dump();
  for (auto& b : boxes.calls) printf("BOX %s\n", b.text.c_str());
}

TEST_F(Reco, ExploreHoles) {
  formetest::Scene s(dir);
  for (auto c : {Bloc::kTraversant, Bloc::kBorgne, Bloc::kBorgneRaccord, Bloc::kPointe, Bloc::kLamage, Bloc::kFraisure, Bloc::kChanfrein, Bloc::kCroise}) {
    formetest::NouvelleSelection(s.comp->GetXform());
    double r = c == Bloc::kLamage ? 0.0055 : c == Bloc::kTraversant || c == Bloc::kChanfrein || c == Bloc::kCroise ? 0.005 : c == Bloc::kFraisure ? 0.0033 : 0.004;
    double z = c == Bloc::kFraisure ? 0.01 : c == Bloc::kCroise ? 0.02 : 0.025;
    auto f = s.Pick(c[0] + r, c[1], z);
    int res = AnalyseTrou(f, s.part);
    printf("=== hole %f %f result %d\n", c[0], c[1], res);
    Dump();
  }
  for (auto& b : boxes.calls) printf("BOX %s\n", b.text.c_str());
}

}  // namespace

namespace {
TEST_F(Reco, ExploreWalls) {
  formetest::Scene s(dir);
  struct C { const char* n; double x, y, z; int kind; } cas[] = {
    {"B by bottom", 0.05, 0.03, 0.02, 0},
    {"B by plane wall", 0.05, 0.01, 0.025, 1},
    {"B by corner", 0.02 + 0.005 - 0.005 * std::sqrt(0.5), 0.01 + 0.005 - 0.005 * std::sqrt(0.5), 0.025, 1},
    {"A by wall", 0.05, 0.06, 0.025, 1},
    {"slot", 0.1, 0.06, 0.02, 0},
    {"top", 0.15, 0.11, 0.03, 0},
  };
  for (auto& c : cas) {
    formetest::NouvelleSelection(s.comp->GetXform());
    boxes.Clear();
    auto f = s.Pick(c.x, c.y, c.z);
    Global().NumProfil = 1;
    f->idProfil = 1;
    int r = c.kind == 0 ? AnalyseFond(f, s.part, 1) : AnalyseParois(f, s.part);
    printf("=== %s result %d ZFond %f ZHautMin %f\n", c.n, r, Global().ZFond, Global().ZHautMin);
    Dump();
    for (auto& b : boxes.calls) printf("BOX %s\n", b.text.c_str());
  }
}
}  // namespace
