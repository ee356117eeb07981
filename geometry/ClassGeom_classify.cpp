// Classification of profiles: contours at even nesting depth run counterclockwise, holes
// clockwise; sketch profiles are nested through the outside classification class.
#include <array>
#include <memory>
#include <vector>

#include "geometry/ClassGeom.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "util/ClassementProfils.h"

namespace vektrajet {

bool ClassGeom::Classe(bool esquisse) {
  try {
    const int n = NbProfil();
    // Slot 0 is unused in these tables, so they share the 1-based profile numbers.
    std::vector<long> marker(n + 1, 0);
    std::vector<int> closed(n + 1, 0), depth(n + 1, 0);
    std::vector<std::array<double, 4>> box(n + 1);
    {
      int k = 0;
      for (long i = 1; i < col().Count(); i += 8)
        if (IsMarker(i) && k < n) marker[++k] = i;
    }
    int nclosed = 0;
    for (int k = 1; k <= n; ++k) {
      if (IsClose(k)) {
        closed[k] = 1;
        ++nclosed;
      }
    }
    const bool anyClosed = nclosed > 0;

    // Nesting needs two closed profiles; with fewer, each depth stays 0 and a closed profile is
    // treated as an outer contour.
    if (nclosed >= 2) {
      for (int k = 1; k <= n; ++k) box[k] = GetBox(marker[k]);
      std::unique_ptr<ClassementProfils> classement;
      // A profile as it stands in the collection, its kind set to 2 for the classification.
      auto profileArray = [&](int k) {
        std::vector<double> a;
        // A profile ends just before the next marker, the last one at the end of the collection;
        // the kind is changed in this copy only.
        const long end = k < n ? marker[k + 1] : col().Count() + 1;
        for (long i = marker[k]; i < end; ++i) a.push_back(v(i));
        a.at(2) = 2;
        return a;
      };
      for (int k = 1; k <= n - 1; ++k) {
        if (!closed[k]) continue;
        std::vector<double> arrayK;
        for (int m = k + 1; m <= n; ++m) {
          if (!closed[m]) continue;
          const auto& bk = box[k];
          const auto& bm = box[m];
          // Only boxes that overlap strictly can nest.
          if (!(bk[0] < bm[2] && bk[2] > bm[0] && bk[1] < bm[3] && bk[3] > bm[1])) continue;
          if (!esquisse) {
            const ClassPoint A = VertexAt(marker[k] + 8), B = VertexAt(marker[m] + 8);
            const int r1 = IsIn(A, m), r2 = IsIn(B, k);
            // IsIn gives 1 or -1 inside depending on direction, hence the tests against 0. With k
            // a square from 0 to 10 and m one from 2 to 4, A is outside m and B inside k, so m
            // goes one level deeper.
            if (r1 == 0 && r2 != 0)
              ++depth[m];
            else if (r1 != 0 && r2 == 0)
              ++depth[k];
          } else {
            if (!classement) classement = std::make_unique<ClassementProfils>();
            // Built once per k, at its first overlapping pair, and reused for the remaining m.
            if (arrayK.empty()) arrayK = profileArray(k);
            const long code = classement->Classer(arrayK, profileArray(m));
            if (code == 2 || code == 6)
              ++depth[m];
            else if (code == 3 || code == 7)
              ++depth[k];
          }
        }
      }
    }

    const long count = col().Count();
    int k = 0;
    for (long i = 1; i <= count; i += 8) {
      if (!IsMarker(i)) continue;
      ++k;
      int s = 0;
      // An open profile keeps s at 0, so it is never reversed here.
      if (closed[k]) s = sens(k);
      // A hole at depth 1 found ccw (s = 1) is reversed and s becomes -1; an island inside it, at
      // depth 2, must run ccw again. s has to follow the reversal because the kind below is taken
      // from it.
      if ((s == -1 && depth[k] % 2 == 0) || (s == 1 && depth[k] % 2 == 1)) {
        Reverse(k);
        s = -s;
      }
      if (esquisse) {
        Modif(i + 2, s == 1 ? 1 : (s == -1 ? 2 : 3));
        // One closed profile is enough to give every marker shape code 2, open profiles included;
        // 10 is written only when none is closed.
        Modif(i + 1, anyClosed ? 2 : 10);
      }
    }
    return true;
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Classification des profils", e.Description);
    return false;
  }
}

}  // namespace vektrajet
