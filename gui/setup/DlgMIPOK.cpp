// OK of the placement dialog: moves the workpiece onto the coordinate system with the offsets
// typed, names the coordinate system and writes the work origin.
#include <QLineEdit>
#include <cmath>
#include <filesystem>

#include "cad/cad.h"
#include "cad/cad_systems.h"
#include "gui/setup/DlgMIPForm.h"
#include "corvaneutil/CorvaneUtil.h"
#include "corvaneutil/FiltreAide.h"
#include "host/SnapInInterfaces.h"
#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"
#include "runtime/paths.h"
#include "util/UtilGeom.h"

namespace corvane {

namespace {

constexpr double kPi = 3.14159265358979;

std::string Description(const std::exception& e) {
  if (auto* r = dynamic_cast<const rt::RuntimeError*>(&e)) return r->Description;
  return e.what();
}

std::string Xform(const std::vector<double>& x) {
  std::string s;
  auto v = [&](size_t i) { return i < x.size() ? rt::Str(x[i]) : std::string(); };
  for (size_t r = 0; r < 4; ++r) s += v(3 * r) + " , " + v(3 * r + 1) + " , " + v(3 * r + 2) + "\r\n";
  s += v(12) + " , " + v(13) + " , " + v(14) + " , " + v(15);
  return s;
}

double Text(const QLineEdit* b) { return rt::Val(b->text().toStdString()); }

}  // namespace

void DlgMIPForm::bOK_Click() {
  const std::string nom = tbNomOrigine->text().toStdString();
  if (nom.find('<') != std::string::npos) {
    rt::MsgBox("Le caractère < est interdit pour le nom de l'origine", rt::vbExclamation, "ARDEL");
    return;
  }
  int step = 1;
  std::shared_ptr<cad::AssemblyDoc> active;
  std::vector<std::string> fixedNames;
  // The components unfixed here are fixed again on every way out: a refusal or an error
  // must not leave the setup loose.
  auto refix = [&] {
    if (!active) return;
    active->ClearSelection();
    auto sel = active->SelectionManager();
    for (const auto& n : fixedNames)
      if (active->SelectByID(n, "COMPONENT", 0, 0, 0) && sel->GetSelectedObject3(1)) active->FixComponent();
    active->ClearSelection();
  };
  try {
    filtreAide_.Retire();
    accept();
    step = 2;
    active = std::dynamic_pointer_cast<cad::AssemblyDoc>(rt::Obj(pap).ActiveDoc());
    auto& a = rt::Obj(active);
    auto sel = a.SelectionManager();
    const std::string assemblage = NomDocument(a.GetPathName());
    for (auto f = a.FirstFeature(); f; f = f->GetNextFeature()) {
      if (f->GetTypeName() != "Reference") continue;
      a.ClearSelection();
      const std::string n = f->Name() + "@" + assemblage;
      if (!a.SelectByID(n, "COMPONENT", 0, 0, 0)) continue;
      auto c = std::dynamic_pointer_cast<cad::Component>(sel->GetSelectedObject3(1));
      if (c && c->IsFixed()) {
        fixedNames.push_back(n);
        a.UnfixComponent();
      }
    }
    step = 3;
    a.SetSaveFlag();
    auto& d = rt::Obj(doc);
    while (d.colAffichage->Count() >= 1) d.colAffichage->Remove(1);
    step = 4;
    auto origine = std::dynamic_pointer_cast<cad::Feature>(Origine);
    const std::string orig = rt::Obj(origine).Name();
    if (nom != orig)
      for (auto f = a.FirstFeature(); f; f = f->GetNextFeature())
        if (f->GetTypeName() == "CoordSys" && f->Name() == nom) {
          rt::MsgBox("Une origine de même nom existe déjà", rt::vbExclamation, "AVERTISSEMENT ARDEL");
          refix();
          return;
        }
    step = 5;
    std::shared_ptr<ModeleOrigine> rec;
    long num = 0;
    double old[3] = {0, 0, 0};
    if (iOrigNom < 1) {
      for (const auto& o : *d.Origines) num = std::max<long>(num, o->NumOrigine);
      ++num;
      rec = std::make_shared<ModeleOrigine>();
    } else {
      rec = d.Origines->Item(iOrigNom);
      num = rec->NumOrigine;
      old[0] = rec->DecalX;
      old[1] = rec->DecalY;
      old[2] = rec->DecalZ;
    }
    step = 6;
    std::string letter;
    for (const auto& ph : *d.Phases)
      if (ph->NumPhase == d.NumPhaseCour) {
        letter = ph->TypePhase;
        break;
      }
    const double dz = Text(tbDecZ) / 1000;
    const double dx = letter == "T" ? 0 : Text(tbDecX) / 1000, dy = letter == "T" ? 0 : Text(tbDecY) / 1000;
    step = 7;
    const auto O = a.GetCoordinateSystemXformByName(orig);
    step = 8;
    auto& comp = rt::Obj(Composant);
    const auto C = comp.GetXform();
    // A system typed in the assembly and chosen with the part is the part's: the placement
    // moves them together, so that the phase's origin stays on the part where the user put it.
    cad::AttachCoordinateSystem(a, orig, Composant);
    step = 9;
    const bool diag = FichierExiste(DirInstall + "test.vek", 0) == 1;
    if (diag) rt::MsgBox("compos0= " + Xform(C));
    UtilGeom u;
    const auto N = ProduitMatrices(std::vector<double>(C.begin(), C.begin() + 9),
                                   std::vector<double>(O.begin(), O.begin() + 9));
    const auto P0 = u.Transformer(O, {0, 0, 0}, 1);
    const std::vector<double> t = {C[9] - P0[0], C[10] - P0[1], C[11] - P0[2]};
    const auto Ri = u.InverserMatrice(std::vector<double>(O.begin(), O.begin() + 9));
    const auto uu = ProduitMatriceVecteur(Ri, t);
    step = 10;
    std::vector<double> X = C;
    for (int i = 0; i < 9; ++i) X[static_cast<size_t>(i)] = N[static_cast<size_t>(i)];
    X[9] = uu[0] + dx;
    X[10] = uu[1] + dy;
    X[11] = uu[2] + dz;
    step = 11;
    if (diag) rt::MsgBox("compos1= " + Xform(X));
    step = 12;
    const double r1 = std::sqrt(X[0] * X[0] + X[3] * X[3] + X[6] * X[6]);
    const double r2 = std::sqrt(X[1] * X[1] + X[4] * X[4] + X[7] * X[7]);
    const double r3 = std::sqrt(X[2] * X[2] + X[5] * X[5] + X[8] * X[8]);
    if (diag) rt::MsgBox("r1=" + rt::Str(r1) + "  r2=" + rt::Str(r2) + " r3=" + rt::Str(r3));
    if (std::abs(r1 - 1) > 1e-6 || std::abs(r2 - 1) > 1e-6 || std::abs(r3 - 1) > 1e-6) {
      rt::MsgBox("ERREUR DE CALCUL : définition de l'origine impossible", rt::vbCritical, "ERREUR ARDEL");
      refix();
      return;
    }
    step = 13;
    if (rt::Val(pap->RevisionNumber()) >= 11) {
      step = 133;
      auto mu = rt::Obj(pap->GetMathUtility());
      step = 134;
      auto tr = mu.MakeTransform(X);
      step = 135;
      if (!comp.SetTransformAndSolve2(tr)) {
        step = 136;
        rt::MsgBox("IMPOSSIBLE DE METTRE EN PLACE LE COMPOSANT", rt::vbExclamation, "ARDEL");
        refix();
        return;
      }
    } else {
      step = 131;
      comp.SetXformAndSolve(X);
    }
    a.EditRebuild();
    a.UpdateBox();
    step = 14;
    if (nom != orig) {
      std::vector<std::string> names;  // as many as the assembly has
      for (auto f = a.FirstFeature(); f; f = f->GetNextFeature())
        if (f->GetTypeName() == "CoordSys") names.push_back(f->Name() == orig ? nom : f->Name());
      a.ClearSelection();
      a.InsertCoordinateSystem(0, 0, 0);
      origine->Name(nom);
      std::shared_ptr<cad::Feature> added;
      for (auto f = a.FirstFeature(); f && !added; f = f->GetNextFeature())
        if (f->GetTypeName() == "CoordSys" && std::find(names.begin(), names.end(), f->Name()) == names.end())
          added = f;
      rt::Obj(added);
      a.SelectByID(added->Name(), "COORDSYS", 0, 0, 0);
      a.DeleteSelection(false);
    }
    a.UpdateFeatureScope();
    step = 15;
    if (diag) {
      rt::MsgBox("xformcomp type=" + std::to_string(8192 + 5));
      rt::MsgBox("xformcomp ubound=" + std::to_string(X.size() - 1));
      rt::MsgBox("compos2= " + Xform(X));
    }
    double b = Text(tbPosB0);
    while (b >= 360) b -= 360;
    while (b < 0) b += 360;
    rec->NumPhase = d.NumPhaseCour;
    rec->NomComposant = comp.Name();
    rec->DecalX = dx;
    rec->DecalY = dy;
    rec->DecalZ = dz;
    rec->AngleB = b;
    rec->NumOrigine = num;
    rec->CodeOrigine = 0;
    double* tf[] = {&rec->Transfo0,  &rec->Transfo1,  &rec->Transfo2,  &rec->Transfo3,
                    &rec->Transfo4,  &rec->Transfo5,  &rec->Transfo6,  &rec->Transfo7,
                    &rec->Transfo8,  &rec->Transfo9,  &rec->Transfo10, &rec->Transfo11,
                    &rec->Transfo12, &rec->Transfo13, &rec->Transfo14, &rec->Transfo15};
    for (size_t i = 0; i < 16; ++i) *tf[i] = i < X.size() ? X[i] : 0;
    if (iOrigNom != 0) {
      if (rec->Nom != nom)
        for (const auto& o : *d.Origines) {
          if (o->NumPhase != rec->NumPhase || o->NumOrigine == rec->NumOrigine) continue;
          const size_t cut = o->Nom.find(" <");
          const std::string base = o->Nom.substr(0, cut);
          const std::string suffix = cut == std::string::npos ? "" : o->Nom.substr(cut);
          if (base == rec->Nom) o->Nom = nom + suffix;
        }
    } else {
      d.Origines->Add(rec);
    }
    rec->Nom = nom;
    d.NumOrigineCour = num;
    step = 16;
    d.MiseAJour();
    const double dd[3] = {dx - old[0], dy - old[1], dz - old[2]};
    if (iOrigNom != 0 && (std::abs(dd[0]) > 1e-6 || std::abs(dd[1]) > 1e-6 || std::abs(dd[2]) > 1e-6)) {
      step = 17;
      // A derived origin was turned by the record's angle less its own (indexing turned its
      // translation and offsets by the transpose of that turn): the shift turns the same way.
      for (const auto& o : *d.Origines) {
        if (o->NumPhase != rec->NumPhase || o->NomComposant != rec->NomComposant || o->NumOrigine == num) continue;
        if (!(letter == "F" || (letter == "T" && std::abs(o->DecalZ - old[2]) < 1e-6))) continue;
        std::vector<double> Mt;
        if (letter == "F") {
          const double r = (rec->AngleB - o->AngleB) * kPi / 180, c = std::cos(r), s = std::sin(r);
          Mt = {c, 0, s, 0, 1, 0, -s, 0, c};
        } else {
          const double r = (rec->AngleC - o->AngleC) * kPi / 180, c = std::cos(r), s = std::sin(r);
          Mt = {c, -s, 0, s, c, 0, 0, 0, 1};
        }
        const auto w = ProduitMatriceVecteur(Mt, {dd[0], dd[1], dd[2]});
        o->Transfo9 += w[0];
        o->Transfo10 += w[1];
        o->Transfo11 += w[2];
        o->DecalX += w[0];
        o->DecalY += w[1];
        o->DecalZ += w[2];
      }
      host::CreateObjectAs<host::_SnapInOper>(host::kSnapInOper.clsid)->RecalculerTout(pap, padin);
    }
    refix();
  } catch (const std::exception& e) {
    std::string text = "Validation Mise en place composant - Erreur=" + std::to_string(step);
    if (!Composant) text += "Composant non défini\r\n";
    rt::MsgBox(text + "\r\n" + Description(e), rt::vbCritical, "ERREUR ARDEL");
    try {
      refix();
    } catch (...) {
    }
  }
}

}  // namespace corvane
