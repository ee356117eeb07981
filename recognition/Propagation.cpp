// Propagation of a hole entity to the like holes of the component, written one after the other
// in a nearest-neighbour order from the picked hole.
#include <cmath>
#include <cstdlib>

#include "cad/cad.h"
#include "corvaneutil/CorvaneUtil.h"
#include "host/DocContext.h"
#include "model/modele.h"
#include "recognition/ClasRfSel.h"
#include "recognition/Global.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"

namespace forme {

// The picked hole's records are read out of the geometry and the geometry is emptied; then each
// cylindrical face of the component is tried as the start of a like hole. AnalyseTrou gathers the
// candidate's faces in the shared coltrou, which must match the picked hole's face by face before
// EcritureTrou writes it. An exception is shown in a box and gives false.
bool ClasRfSel::ProPagAutreTrou(const std::shared_ptr<cad::ModelDoc>& ass, const std::shared_ptr<host::IDMAddIns>& padin) {
  try {
    auto doc = rt::Obj(rt::Obj(padin).CurrentContext()).Model();
    auto& d = rt::Obj(doc);
    auto& geom = rt::Obj(d.Geometrie);
    const long n = geom.Count();
    if (n < 8) return false;
    // The picked hole: kind and radius of each face record.
    const long nb = n / 8 - 1;
    // Values come eight to a record and the first record describes no face, so i / 8 is the face's
    // rank from 1, as in coltrou: with n = 24, nb is 2, and i = 9 and 17 fill slots 1 and 2.
    std::vector<int> types(static_cast<size_t>(nb) + 1, 0);
    std::vector<double> rayons(static_cast<size_t>(nb) + 1, 0);
    double R1 = 0;
    for (long i = 9; i <= n && i / 8 <= nb; i += 8) {
      types[static_cast<size_t>(i / 8)] = static_cast<int>(geom.Item(i));
      if (types[static_cast<size_t>(i / 8)] == 2) {
        rayons[static_cast<size_t>(i / 8)] = geom.Item(i + 5);
        if (R1 == 0) R1 = geom.Item(i + 5);
      }
    }
    double X0 = geom.Item(10), Y0 = geom.Item(11);
    for (long i = 1; i <= d.Phases->Count(); ++i)
      if (d.Phases->Item(i)->NumPhase == d.NumPhaseCour) {
        if (std::string(d.Phases->Item(i)->TypePhase) == "T") {
          // In a phase of type T the position is folded onto the X axis at its distance from the
          // origin: (3, 4) becomes (5, 0).
          X0 = std::sqrt(X0 * X0 + Y0 * Y0);
          Y0 = 0;
        }
        break;
      }
    // Fourth value of the last record less its fifth, read now because the next line discards the
    // picked hole's records.
    const double Zb = geom.Item(n - 4) - geom.Item(n - 3);
    while (geom.Count() > 0) geom.Remove(1);

    auto& a = rt::Obj(ass);
    // The component is known by name only, so it is selected to get its object, and the selection
    // is cleared once that is done.
    if (!a.SelectByID(NomComp + "@" + corvane::NomDocument(a.GetPathName()), "COMPONENT", 0, 0, 0)) return false;
    auto comp = cad::Cast<cad::Component>(rt::Obj(a.SelectionManager()).GetSelectedObject3(1));
    auto part = cad::Cast<cad::PartDoc>(rt::Obj(comp).GetModelDoc());
    auto& g = Global();
    g.XformComposant = comp->GetXform();
    a.ClearSelection();
    int compte = 0;
    for (auto f = rt::Obj(comp->GetBody()).GetFirstFace(); f; f = f->GetNextFace()) {
      if (!rt::Obj(f->GetSurface()).IsCylinder()) continue;
      auto rec = NewRfFace();
      if (!rec->LireFace(f, part, 1)) continue;
      if ((rec->typeFace != 20 && rec->typeFace != 21) || rec->concave == 1 || std::fabs(rec->r1 - R1) >= 1e-6) continue;
      // A cylinder centred on the picked hole, within 1e-6 in both X and Y, is that hole itself.
      if (!(std::fabs(rec->ptc->x - X0) > 1e-6 || std::fabs(rec->ptc->y - Y0) > 1e-6)) continue;
      while (g.coltrou.Count() > 0) g.coltrou.Remove(1);
      const std::int16_t kind = AnalyseTrou(rec, part);
      if (kind < 1) continue;
      if (Zb - 1e-6 > rt::Obj(g.coltrou.Item(1)).zmax) continue;
      // The index stays put after a removal, since the next record moves into the freed place. The
      // count is compared with nb only afterwards, so that rank j means the same face in coltrou
      // and in types.
      for (long i = 1; i <= g.coltrou.Count();) {
        if (!rt::Obj(g.coltrou.Item(i)).NomFaceRef.empty()) g.coltrou.Remove(i);
        else ++i;
      }
      if (g.coltrou.Count() != nb) continue;
      const std::string premier = rt::Obj(g.coltrou.Item(1)).nomface;
      bool deja = false;
      // Holes already held by a hole entity of the current phase are left out.
      for (long e = 1; e <= d.Entites->Count() && !deja; ++e) {
        const auto& eu = *d.Entites->Item(e);
        const int t = eu.TypeEU;
        if (eu.NumPhase != d.NumPhaseCour || !((t >= 6 && t <= 9) || (t >= 106 && t <= 109))) continue;
        for (const auto& nom : *eu.colFace) deja = deja || nom == premier;
      }
      // A hole can come up again through another of its faces of radius R1; its first face's name
      // is then already among the texts written to geom.
      for (long i = 1; i <= geom.Count() && !deja; ++i) deja = geom.IsText(i) && rt::CStr(geom.ItemVariant(i)) == premier;
      if (deja) continue;
      bool ok = true;
      for (long j = 1; j <= nb && ok; ++j) {
        auto& G = rt::Obj(g.coltrou.Item(j));
        // A kind other than 2, 3 or 4 sets no condition.
        const int k = types[static_cast<size_t>(j)];
        // Each cylinder past the second is compared with the picked hole's cylinder at the
        // same place, so that holes of three sections find their twins.
        if (k == 2) ok = (G.typeFace == 20 || G.typeFace == 21) &&
                         (j <= 2 || std::fabs(G.r1 - rayons[static_cast<size_t>(j)]) < 1e-6);
        else if (k == 3) ok = G.typeFace == 10;
        else if (k == 4) ok = G.typeFace >= 30 && G.typeFace <= 32;
        if (ok) G.Etat = 1;
      }
      if (!ok) continue;
      EcritureTrou(d, kind, true);
      ++compte;
    }
    if (compte >= 2) ClassementTrous(geom, X0, Y0);
    return geom.Count() > 8;
  } catch (const std::exception& e) {
    rt::ErrorBox("Propagation aux autres trous", corvane::DescriptionErreur(e));
    return false;
  }
}

// Greedy ordering: from (X0, Y0) the nearest hole is taken, then the nearest to that one, and so
// on. Each hole's values move as one block, their inner order unchanged.
void ClasRfSel::ClassementTrous(rt::ValueCollection& geom, double X0, double Y0) {
  try {
    std::vector<rt::Variant> travail;
    for (long i = 1; i <= geom.Count(); ++i) travail.push_back(geom.ItemVariant(i));
    struct Bloc {
      size_t debut, fin;
      ClassRfPoint p;
      bool place = false;
    };
    std::vector<Bloc> blocs;
    for (size_t i = 0; i < travail.size(); ++i) {
      const bool texte = std::holds_alternative<std::string>(travail[i]);
      const bool precTexte = i > 0 && std::holds_alternative<std::string>(travail[i - 1]);
      // A block opens at a text that follows a number or starts the list, so several face names in
      // a row stay in one block. With texts at 0, 1 and 26, the blocks start at 0 and 26, and the
      // first ends at 25.
      if (texte && !precTexte) {
        if (!blocs.empty()) blocs.back().fin = i - 1;
        blocs.push_back({i, travail.size() - 1, {}});
      }
    }
    if (blocs.empty()) return;
    for (auto& b : blocs) {
      size_t k = b.debut;
      while (k <= b.fin && std::holds_alternative<std::string>(travail[k])) ++k;
      // Past the names, offsets 9 and 10 are the same X and Y that ProPagAutreTrou reads as items
      // 10 and 11. A block too short for them raises before geom is cleared.
      if (k + 10 > b.fin) rt::Raise(rt::errSubscript);
      b.p = ClassRfPoint(rt::CDbl(travail[k + 9]), rt::CDbl(travail[k + 10]), 0);
    }
    ClassRfPoint cour(X0, Y0, 0);
    std::vector<size_t> ordre;
    for (size_t n = 0; n < blocs.size(); ++n) {
      double meilleure = 1000, angle = 1000;
      size_t choix = blocs.size();
      for (size_t k = 0; k < blocs.size(); ++k) {
        if (blocs[k].place) continue;
        const double dist = cour.Distance(blocs[k].p);
        // Tested before the plain comparison, so that distances equal but for rounding, such as 10
        // and 10.0000005, are settled by the smaller angle and not by their order in the list.
        if (std::fabs(meilleure - dist) < 1e-6) {
          const double a = cour.Angle(blocs[k].p);
          if (angle > a) {
            choix = k;
            angle = a;
          }
        } else if (meilleure > dist) {
          choix = k;
          meilleure = dist;
          angle = cour.Angle(blocs[k].p);
        }
      }
      if (choix == blocs.size()) break;
      blocs[choix].place = true;
      ordre.push_back(choix);
      cour = blocs[choix].p;
    }
    geom.Clear();
    for (size_t k : ordre)
      for (size_t i = blocs[k].debut; i <= blocs[k].fin; ++i) geom.AddVariant(travail[i]);
  } catch (const std::exception& e) {
    rt::ErrorBox("Classement des trous", corvane::DescriptionErreur(e));
  }
}

}  // namespace forme
