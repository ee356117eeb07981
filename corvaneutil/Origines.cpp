// Origin services: activation of a work origin, the animated turn to an indexed origin and the
// creation of an indexed origin.
#include <cmath>

#include "cad/cad.h"
#include "corvaneutil/CorvaneUtil.h"
#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "util/UtilGeom.h"

namespace corvane {

namespace {

// Moves the components of the current phase from one work origin to another and derives new
// indexed origins. ActiveOrigine places the workpiece directly, while RotationComposantC first
// turns the phase's components step by step and then makes the same placement. Both rely on Scan,
// used in the order Run, Place, Rebuild, Unfix, whose destructor restores the fixed components.
// CreeOrigineC moves nothing: it only adds a record to the model. Angles are stored in degrees and
// converted to radians for the rotations.
constexpr double kPi = 3.14159265358979;
constexpr double kDegre = kPi / 180;

std::string TypePhase(const ModeleDocument& doc) {
  for (long i = 1; i <= doc.Phases->Count(); ++i) {
    const auto& p = rt::Obj(doc.Phases->Item(i));
    if (p.NumPhase == doc.NumPhaseCour) return p.TypePhase;
  }
  return "";
}

// Entries 0 to 8 are the rotation, 9 to 11 the translation; CreeOrigineC sets entry 12 to 1.
std::vector<double> Transfo(const ModeleOrigine& o) {
  return {o.Transfo0, o.Transfo1, o.Transfo2,  o.Transfo3,  o.Transfo4,  o.Transfo5,  o.Transfo6,  o.Transfo7,
          o.Transfo8, o.Transfo9, o.Transfo10, o.Transfo11, o.Transfo12, o.Transfo13, o.Transfo14, o.Transfo15};
}

// The components that move with an origin, found by the component scan. Whatever ends the
// call, the components that were fixed when it began are fixed again.
class Scan {
public:
  // Only a reference to the assembly is kept, so the document must outlive the Scan. The callers
  // declare their pointer first, and it is therefore released last.
  explicit Scan(cad::AssemblyDoc& doc) : doc_(doc), asm_(NomDocument(doc.GetPathName())) {}
  Scan(const Scan&) = delete;
  Scan& operator=(const Scan&) = delete;
  ~Scan() {
    for (const auto& n : fixed_) {
      // Each component has its own try block, so one failure does not keep the others from being
      // fixed again. Nothing may escape a destructor either: during the handling of another
      // exception it would end the program.
      try {
        if (doc_.SelectByID(n, "COMPONENT", 0, 0, 0)) {
          rt::Obj(doc_.SelectionManager()).GetSelectedObject3(1);
          doc_.FixComponent();
        }
      } catch (...) {
      }
    }
  }

  void Run(const ModeleDocument& cam, const std::string& workpiece) {
    for (auto f = doc_.FirstFeature(); f; f = f->GetNextFeature()) {
      // Components appear in the feature list as "Reference"; other features are passed over.
      if (f->GetTypeName() != "Reference") continue;
      doc_.ClearSelection();
      const std::string sel = f->Name() + "@" + asm_;
      if (!doc_.SelectByID(sel, "COMPONENT", 0, 0, 0)) continue;
      auto comp = cad::Cast<cad::Component>(rt::Obj(doc_.SelectionManager()).GetSelectedObject3(1));
      // Each fixed component found is freed, even one outside the phase, and its selection name is
      // kept for the destructor.
      if (rt::Obj(comp).IsFixed()) {
        doc_.UnfixComponent();
        fixed_.push_back(sel);
      }
      for (long i = 1; i <= cam.Composants->Count(); ++i) {
        const auto& rec = rt::Obj(cam.Composants->Item(i));
        if (rec.NomComposant == f->Name() && rec.NumPhase == cam.NumPhaseCour && rec.TypeComposant > 0) {
          components.push_back(comp);
          if (workpiece == rec.NomComposant) {
            piece = comp;
            pieceName = sel;
          }
          // Stops at the first matching record, so a component with duplicate records is
          // collected, and later turned, only once.
          break;
        }
      }
    }
    doc_.ClearSelection();
  }

  // Step 1 and 2 of the placement: the workpiece on the origin's transform, fixed.
  void Place(const ModeleOrigine& o) {
    rt::Obj(piece).SetXform(Transfo(o));
    doc_.GraphicsRedraw2();
    doc_.ClearSelection();
    // The workpiece is held fixed while the caller runs Rebuild, and Unfix releases it afterwards.
    if (doc_.SelectByID(pieceName, "COMPONENT", 0, 0, 0)) doc_.FixComponent();
  }
  void Rebuild() {
    doc_.EditRebuild();
    doc_.UpdateBox();
    doc_.UpdateFeatureScope();
  }
  // Cancels the fixing done by Place. A workpiece that was fixed before the scan is still in
  // fixed_, so the destructor fixes it again.
  void Unfix() {
    if (doc_.SelectByID(pieceName, "COMPONENT", 0, 0, 0)) doc_.UnfixComponent();
    doc_.ClearSelection();
  }

  std::vector<std::shared_ptr<cad::Component>> components;
  std::shared_ptr<cad::Component> piece;
  std::string pieceName;

private:
  cad::AssemblyDoc& doc_;
  std::string asm_;
  std::vector<std::string> fixed_;
};

}  // namespace

bool ActiveOrigine(const std::shared_ptr<cad::Application>& app, ModeleDocument& doc, long num) {
  try {
    std::shared_ptr<ModeleOrigine> o;
    for (long i = 1; i <= doc.Origines->Count(); ++i) {
      if (rt::Obj(doc.Origines->Item(i)).NumOrigine == num) {
        o = doc.Origines->Item(i);
        break;
      }
    }
    // Tested before the scan, so an unknown number leaves the assembly and the current origin
    // unchanged.
    if (!o) {
      rt::MsgBox("ORIGINE NON TROUVEE", rt::vbExclamation, "ARDEL");
      return false;
    }
    auto asmDoc = cad::Cast<cad::AssemblyDoc>(rt::Obj(app).ActiveDoc());
    auto& a = rt::Obj(asmDoc);
    Scan scan(a);
    scan.Run(doc, o->NomComposant);
    scan.Place(*o);
    a.ClearSelection();
    scan.Rebuild();
    scan.Unfix();
    // The current origin changes only after the placement; an exception before this point leaves
    // the old number.
    doc.NumOrigineCour = o->NumOrigine;
    doc.MiseAJour();
    a.ClearSelection();
    return true;
  } catch (const std::exception& e) {
    rt::ErrorBox("Activation d'une origine", DescriptionErreur(e));
    return false;
  }
}

void RotationComposantC(const std::shared_ptr<cad::ModelDoc>& asmRef, ModeleDocument& doc, long num) {
  int stage = 1;
  try {
    const std::string type = TypePhase(doc);
    stage = 2;
    // Positions count from 1, so 0 means not found. The loop may stop before reaching an origin of
    // the phase, but only when the current one is known and firstOfPhase is not needed.
    long target = 0, current = 0, firstOfPhase = 0;
    for (long i = 1; i <= doc.Origines->Count() && !(target && current); ++i) {
      const auto& o = rt::Obj(doc.Origines->Item(i));
      if (!firstOfPhase && o.NumPhase == doc.NumPhaseCour) firstOfPhase = i;
      if (!target && o.NumOrigine == num) target = i;
      if (!current && o.NumOrigine == doc.NumOrigineCour) current = i;
    }
    stage = 3;
    if (!target) {
      rt::MsgBox("ORIGINE NON TROUVEE", rt::vbExclamation, "ARDEL");
      return;
    }
    // Without a current origin, the first origin of the phase counts as current (its position).
    if (!current) current = firstOfPhase;
    if (!current) {
      rt::MsgBox("ORIGINE COURANTE NON TROUVEE", rt::vbExclamation, "ARDEL");
      return;
    }
    stage = 4;
    auto cur = doc.Origines->Item(current);
    stage = 5;
    auto tgt = doc.Origines->Item(target);
    stage = 6;
    double a = type == "F" ? cur->AngleB : cur->AngleC;
    double b = type == "F" ? tgt->AngleB : tgt->AngleC;
    stage = 7;
    auto asmDoc = cad::Cast<cad::AssemblyDoc>(asmRef);
    auto& ad = rt::Obj(asmDoc);
    Scan scan(ad);
    stage = 8;
    scan.Run(doc, tgt->NomComposant);
    stage = 9;
    // Equal angles need no animation, but the placement at the end still runs.
    if (std::fabs(a - b) < 0.000001) {
      doc.NumOrigineCour = tgt->NumOrigine;
      doc.MiseAJour();
    } else {
      stage = 10;
      // Angles are mirrored because the components turn opposite to the recorded angle; 0 stays 0
      // rather than becoming 360. Going from 0 to 90 gives a = 0 and b = 270.
      if (a != 0) a = 360 - a;
      if (b != 0) b = 360 - b;
      double s = kDegre;
      stage = 11;
      // Takes the short way round by adding a turn to the smaller angle. With a = 0 and b = 270, a
      // becomes 360 and the step negative, so the turn is 90 degrees. The small margin keeps a
      // half turn affected by rounding from being treated as longer.
      if (std::fabs(b - a) >= 180.000001) {
        if (b <= a) {
          b += 360;
        } else {
          s = -s;
          a += 360;
        }
      } else if (b - a < 0) {
        s = -s;
      }
      stage = type == "F" ? 12 : 13;
      std::vector<double> r1, r2;
      MatricesRotation(type == "F", s, r1, r2);
      stage = 14;
      a *= kPi / 180;
      b *= kPi / 180;
      std::vector<double> T(16, 0.0);
      T[12] = 1;
      int count = 0;
      UtilGeom util;
      const double t0 = util.Temps();
      while (count < 360) {
        stage = 15;
        // The first step of one degree is timed to set the size of the others, 36 degrees per unit
        // of Temps: 0.1 gives 3.6 degrees. A slow display thus takes fewer, larger steps. One
        // degree remains the minimum, which keeps the turn well within 360 steps.
        if (count == 1) {
          const double t = util.Temps();
          s = (t - t0) * 0.2 * kPi * rt::Sgn(s);
          if (std::fabs(s) < kDegre) s = rt::Sgn(s) * kDegre;
          MatricesRotation(type == "F", s, r1, r2);
        }
        ++count;
        // b - a is what remains to be turned. The last step is cut to exactly that, its matrices
        // are recomputed, and the count of 1000 ends the loop.
        if (std::fabs(s) >= std::fabs(b - a)) {
          s = b - a;
          count = 1000;
          MatricesRotation(type == "F", s, r1, r2);
        }
        a += s;
        for (const auto& c : scan.components) {
          stage = 16;
          // Each step starts from the component's present transform, so the rotations accumulate.
          const auto x = rt::Obj(c).GetXform();
          const auto m = ProduitMatrices(std::vector<double>(x.begin(), x.begin() + 9), r1);
          const auto v = ProduitMatriceVecteur(r2, {x.at(9), x.at(10), x.at(11)});
          for (int i = 0; i < 9; ++i) T[i] = m[i];
          for (int i = 0; i < 3; ++i) T[9 + i] = v[i];
          c->SetXform(T);
        }
        ad.GraphicsRedraw2();
      }
    }
    stage = 17;
    rt::Obj(scan.piece);
    stage = 18;
    // The stored transform replaces the accumulated one, which removes rounding errors from the
    // workpiece's final position.
    scan.Place(*tgt);
    stage = 19;
    scan.Rebuild();
    doc.NumOrigineCour = tgt->NumOrigine;
    doc.MiseAJour();
    scan.Unfix();
  } catch (const std::exception& e) {
    rt::ErrorBox("Simulation de rotation d'un composant autour de C - erreur=" + std::to_string(stage),
                 DescriptionErreur(e));
  }
}

bool CreeOrigineC(ModeleDocument& doc, double d) {
  try {
    long n = 0;
    std::shared_ptr<ModeleOrigine> cur;
    for (long i = 1; i <= doc.Origines->Count(); ++i) {
      auto o = doc.Origines->Item(i);
      // The highest number is sought over the origins of all phases, so n + 1 is unique in the
      // document.
      if (rt::Obj(o).NumOrigine > n) n = o->NumOrigine;
      if (!cur && o->NumOrigine == doc.NumOrigineCour) cur = o;
    }
    auto& c0 = rt::Obj(cur);
    double c = c0.AngleC + d;
    // A single subtraction is enough while both angles are below 360: 270 + 120 gives 390, then
    // 30.
    if (c >= 360) c -= 360;
    std::string base = c0.Nom;
    // An earlier index is removed so that suffixes do not pile up: turning "OP <C=90>" by 90 gives
    // "OP <C=180>", not a name with two indexes.
    if (!base.empty() && base.back() == '>') {
      const size_t lt = base.rfind('<');
      if (lt != std::string::npos) {
        base.resize(lt);
        if (!base.empty() && base.back() == ' ') base.pop_back();
      }
    }
    auto o = std::make_shared<ModeleOrigine>();
    o->NomComposant = c0.NomComposant;
    o->CodeOrigine = c0.CodeOrigine;
    o->NumOrigine = static_cast<model::Long>(n + 1);
    o->NumPhase = doc.NumPhaseCour;
    o->Nom = base + " <C=" + FormatNombre(c) + ">";
    o->AngleC = c;
    // The same mirrored sense as in RotationComposantC. For d = 90, r is 270 degrees, with cosine
    // 0 and sine -1. rz2 is the transpose of rz: rz serves the rotation, rz2 the translation and
    // the offsets.
    const double r = (360 - d) * kPi / 180;
    const std::vector<double> rz{std::cos(r), std::sin(r), 0, -std::sin(r), std::cos(r), 0, 0, 0, 1};
    const std::vector<double> rz2{std::cos(r), -std::sin(r), 0, std::sin(r), std::cos(r), 0, 0, 0, 1};
    const auto x = Transfo(c0);
    const auto m = ProduitMatrices(std::vector<double>(x.begin(), x.begin() + 9), rz);
    const auto v = ProduitMatriceVecteur(rz2, {x[9], x[10], x[11]});
    const auto off = ProduitMatriceVecteur(rz2, {c0.DecalX, c0.DecalY, c0.DecalZ});
    double* t[] = {&o->Transfo0, &o->Transfo1, &o->Transfo2, &o->Transfo3, &o->Transfo4,  &o->Transfo5,
                   &o->Transfo6, &o->Transfo7, &o->Transfo8, &o->Transfo9, &o->Transfo10, &o->Transfo11};
    for (int i = 0; i < 9; ++i) *t[i] = m[i];
    for (int i = 0; i < 3; ++i) *t[9 + i] = v[i];
    o->Transfo12 = 1;
    o->DecalX = off[0];
    o->DecalY = off[1];
    o->DecalZ = off[2];
    doc.Origines->Add(o);
    auto& g = rt::Obj(doc.GeomCour);
    // The fourth entry is replaced by the new origin's number: it is removed, then the number is
    // inserted after the third. The collection must therefore already hold four entries.
    g.Remove(4);
    g.Add(static_cast<double>(n + 1), rt::After{3});
    return true;
  } catch (const std::exception& e) {
    rt::ErrorBox("Création d'une nouvelle origine indéxée suivant Angle C", DescriptionErreur(e));
    return false;
  }
}

}  // namespace corvane
