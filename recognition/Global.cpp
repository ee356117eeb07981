// Shared recognition state and services: entity names, frame changes, selection display,
// lookups by name.
#include "recognition/Global.h"

#include <unordered_map>

#include "recognition/internal.h"
#include "util/UtilGeom.h"

namespace forme {

RecognitionState& Global() {
  thread_local RecognitionState state;
  return state;
}

void RecognitionState::ClearFaces() {
  for (ColFaces* c : {&colFacesSel, &colParois, &colFond, &colParoisFond, &colParoisContour, &colRaccords, &colCoin,
                      &colTrous})
    while (c->Count() > 0) c->Remove(1);
}

std::shared_ptr<cad::Face> FaceParNom(const std::shared_ptr<cad::PartDoc>& part, const std::string& name) {
  auto f = cad::Cast<cad::Face>(rt::Obj(part).GetEntityByName(name, 2));
  if (!f) rt::Raise(rt::errObjectNotSet);
  return f;
}

const UtilGeom& Util() {
  // One per thread, made once: every point goes through it.
  thread_local const UtilGeom util;
  return util;
}

ClassRfPoint VersGeneral(double x, double y, double z) {
  const auto r = Util().Transformer(Global().XformComposant, {x, y, z}, 0);
  return ClassRfPoint(r[0], r[1], r[2]);
}

std::vector<double> DiscretiserArete(const std::shared_ptr<cad::Edge>& edge, double tol1, double tol2) {
  // The smaller tolerance bounds the chords, the larger the steps.
  return Util().Discretiser(edge, tol1, tol2);
}

std::string NommeFace(const std::shared_ptr<cad::Face>& face, const std::shared_ptr<cad::PartDoc>& doc) {
  auto& g = Global();
  std::string name;
  try {
    auto& d = rt::Obj(doc);
    name = d.GetEntityName(face);
    if (!name.empty()) return name;
    auto step = [&](int by) {
      if (g.NumNomFace > std::numeric_limits<std::int32_t>::max() - by) rt::Raise(rt::errOverflow);
      g.NumNomFace += by;
      name = std::to_string(g.NumNomFace);
    };
    step(1);
    while (d.GetEntityByName(name, 2)) step(100);
    bool accepte = d.SetEntityName(face, name);
    for (int i = 0; i < 10 && !accepte; ++i) {
      step(10);
      accepte = d.SetEntityName(face, name);
    }
    if (accepte) return name;
    rt::ErrorBox("Attribution d'un nom à une face : " + name,
                 "Le document a refusé chacun des onze noms essayés : la face n'est pas nommée");
  } catch (const std::exception& e) {
    rt::ErrorBox("Attribution d'un nom à une face : " + name, Describe(e));
  }
  return "";
}

void TransVecteurPG(const std::vector<double>& dir, ClassRfVect& v) {
  TrapVoid("Transformation d'un vecteur : pièce vers général", [&] {
    const auto r = Util().Transformer(Global().XformComposant, {0, 0, 0, dir.at(0), dir.at(1), dir.at(2)}, 0);
    v.vx = r[3] - r[0];
    v.vy = r[4] - r[1];
    v.vz = r[5] - r[2];
  });
}

void TransVecteurGP(double x, double y, double z, ClassRfVect& v) {
  TrapVoid("Transformation d'un vecteur : général vers pièce", [&] {
    const auto& T = Global().XformComposant;
    if (T.size() < 12) rt::Raise(rt::errSubscript);
    v.vx = x * T[0] + y * T[1] + z * T[2];
    v.vy = x * T[3] + y * T[4] + z * T[5];
    v.vz = x * T[6] + y * T[7] + z * T[8];
  });
}

void TransPointGP(double x, double y, double z, ClassRfPoint& p) {
  TrapVoid("Transformation d'un point : général vers pièce", [&] {
    const auto& T = Global().XformComposant;
    if (T.size() < 12) rt::Raise(rt::errSubscript);
    const double dx = x - T[9], dy = y - T[10], dz = z - T[11];
    p.x = dx * T[0] + dy * T[1] + dz * T[2];
    p.y = dx * T[3] + dy * T[4] + dz * T[5];
    p.z = dx * T[6] + dy * T[7] + dz * T[8];
  });
}

void AfficheSelection(const std::shared_ptr<cad::ModelDoc>& doc, const std::shared_ptr<cad::Component>& comp) {
  TrapVoid("Affichage du jeu de sélection", [&] {
    auto& g = Global();
    auto& d = rt::Obj(doc);
    d.ClearSelection();
    auto body = rt::Obj(comp).GetBody();
    // One walk of the body: the first face of each name.
    std::unordered_map<std::string, std::shared_ptr<cad::Face>> parNom;
    for (auto f = rt::Obj(body).GetFirstFace(); f; f = f->GetNextFace()) parNom.emplace(d.GetEntityName(f), f);
    auto selectionne = [&](const std::string& nom) {
      auto it = parNom.find(nom);
      if (it != parNom.end()) it->second->Select(true);
    };
    std::string precedent;
    for (const auto& r : g.colFond) {
      if (rt::Obj(r).nomface != precedent && r->Etat > 0) {
        selectionne(r->nomface);
        precedent = r->nomface;
      }
    }
    for (ColFaces* c : {&g.colParois, &g.colRaccords, &g.colCoin, &g.colTrous, &g.colParoisContour})
      for (const auto& r : *c)
        if (rt::Obj(r).Etat > 0) selectionne(r->nomface);
  });
}

namespace {

int Cherche(const ColFaces& c, const std::string& name) {
  for (long i = 1; i <= c.Count(); ++i)
    if (rt::Obj(c.Item(i)).nomface == name) return static_cast<int>(i);
  return 0;
}

}  // namespace

int FaceDejaSelectionnee(const std::string& name) {
  return Trap("Face déjà sélectionnée", -1, [&] { return name.empty() ? 0 : Cherche(Global().colParois, name); });
}

int ParoiDeFond(const std::string& name) {
  return Trap("Paroi de fond", -1, [&] { return Cherche(Global().colParoisFond, name); });
}

}  // namespace forme

namespace forme {

GardeRecursion::GardeRecursion(int& profondeur, int& limite, const std::shared_ptr<cad::PartDoc>& part)
    : profondeur_(profondeur) {
  if (profondeur == 0) {
    // The face count of the last body walked, kept while the part keeps its B-rep.
    thread_local std::weak_ptr<cad::Topo> dernier;
    thread_local int faces = 0;
    auto& p = rt::Obj(part);
    if (!p.topo_ || dernier.expired() || dernier.lock() != p.topo_) {
      faces = 0;
      for (auto f = rt::Obj(p.body()).GetFirstFace(); f; f = f->GetNextFace()) ++faces;
      dernier = p.topo_;
    }
    limite = 2 * faces;
  }
  ++profondeur;
  if (profondeur > limite) {
    --profondeur;
    rt::Raise(28, "Espace pile insuffisant");
  }
}

}  // namespace forme
