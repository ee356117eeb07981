// The face-selection dialog's work on the selection state, without Qt.
#include "recognition/SelectionDlgLogic.h"

#include <algorithm>
#include <vector>

#include "recognition/Global.h"
#include "recognition/internal.h"
#include "runtime/msgbox.h"

namespace forme {

namespace {

ClassRfFace& F(ColFaces& c, long i) { return rt::Obj(c.Item(i)); }

bool Complet(ColFaces& chaine) {
  for (long i = 1; i <= chaine.Count(); ++i)
    if (F(chaine, i).Etat == 0) return false;
  return true;
}

// Selects every unselected face of the collection at the step; True when one was.
bool SelectionneTout(ColFaces& c, int etape) {
  bool any = false;
  for (long i = 1; i <= c.Count(); ++i)
    if (F(c, i).Etat == 0) {
      F(c, i).Etat = static_cast<std::int16_t>(etape);
      any = true;
    }
  return any;
}

// Unselects the faces selected after the step; True when one was.
bool Deselectionne(ColFaces& c, int etape) {
  bool any = false;
  for (long i = 1; i <= c.Count(); ++i)
    if (F(c, i).Etat > etape) {
      F(c, i).Etat = 0;
      any = true;
    }
  return any;
}

// A wall that an entity of the phase already machines is added only when the user wants it cut
// again in the new entity: it would be cut twice. Not asked in turning, where the arrows build a
// groove's or a thread's entity out of faces of the profile already taken, whose finishing
// bridges them: the question would come at every groove.
bool AjoutVoulu(const ClassRfFace& f) {
  if (Global().PhaseSel == "T") return true;
  const auto& prises = Global().EntitesDesFaces;
  const auto it = prises.find(f.nomface);
  if (it == prises.end()) return true;
  return rt::MsgBox("La face sélectionnée appartient déjà à l'entité d'usinage " + it->second +
                        "\r\nVoulez-vous l'ajouter à cette sélection ?",
                    rt::vbYesNo | rt::vbQuestion, "ARDEL") == rt::vbYes;
}

}  // namespace

ControlesDlgSelection ActivationSelection(DlgSelectionEtat& s) {
  auto& g = Global();
  ControlesDlgSelection c;
  s.Etape = 1;
  c.bSAnnule = {true, false, "SEL_ANNULE", "Annulation de la sélection précédente"};
  c.bSBas.picture = "SEL_BAS";
  c.bOK.picture = "";
  c.bCancel.picture = "";
  auto& chaine = g.colParoisCont;
  if (s.TypeSel == 5) {
    c.bSBoucle.picture = "SEL_HAUT";
    c.bSBoucle.tooltip = "Sélection du tronçon supérieur";
    c.bSBas.tooltip = "Sélection du tronçon inférieur";
    c.bSGauche = {false, true, "SEL_GAUCHE", ""};
    c.bSDroite = {false, true, "SEL_DROITE", ""};
  } else {
    c.bSGauche.picture = "SEL_GAUCHE";
    c.bSGauche.tooltip = "Sélection de la face précédente";
    c.bSBoucle.picture = "SEL_BOUCLE";
    c.bSBoucle.tooltip = "Sélection du profil complet";
    c.bSDroite.picture = "SEL_DROITE";
    c.bSDroite.tooltip = "Sélection de la face suivante";
    c.bSBas.tooltip = "Sélection du fond";
    c.bSBas.visible = g.colfond.Count() > 0;
    if (s.TypeSel == 2) c.bSGauche.visible = c.bSDroite.visible = false;
    const bool chaineOk = chaine.Count() > 1 && s.TypeSel != 1;
    c.bSGauche.enabled = c.bSDroite.enabled = c.bSBoucle.enabled = chaineOk;
    c.bSBas.enabled = s.TypeSel == 4;
    s.ProfilComplet = s.TypeSel == 1;
  }
  if (chaine.Count() > 0) {
    if (F(chaine, 1).ptmin->Distance(*F(chaine, chaine.Count()).ptmax) < kTol) s.ProfilFerme = true;
    s.ProfilComplet = Complet(chaine);
  } else if (g.coltrou.Count() > 0) {
    s.NivTroncon = 1;
  }
  if (g.colBoucle.Count() >= 2 && g.colRaccord.Count() == 1) c.bSBoucle.enabled = true;
  return c;
}

bool SelectionPrecedente(DlgSelectionEtat& s) {
  auto& chaine = Global().colParoisCont;
  if (s.ProfilComplet) return false;
  const long n = chaine.Count();
  long k = 0;
  while (k < n && F(chaine, k + 1).Etat == 0) ++k;
  if (k == 0 && s.ProfilFerme) {
    for (long i = n; i >= 1; --i)
      if (F(chaine, i).Etat == 0) {
        k = i;
        break;
      }
  }
  if (k == 0 || !AjoutVoulu(F(chaine, k))) return false;
  ++s.Etape;
  F(chaine, k).Etat = static_cast<std::int16_t>(s.Etape);
  s.ProfilComplet = Complet(chaine);
  return true;
}

bool SelectionSuivante(DlgSelectionEtat& s) {
  auto& chaine = Global().colParoisCont;
  if (s.ProfilComplet) return false;
  const long n = chaine.Count();
  bool vu = false;
  long stop = 0;
  // One pass, and on a closed chain a second one from the start: a chain with nothing
  // selected ends there instead of turning for ever.
  const int passes = s.ProfilFerme ? 2 : 1;
  for (int pass = 0; pass < passes && stop == 0; ++pass) {
    for (long i = 1; i <= n; ++i) {
      auto& f = F(chaine, i);
      if (f.Etat > 0) vu = true;
      else if (vu) {
        stop = i;
        break;
      }
    }
  }
  if (stop == 0 || !AjoutVoulu(F(chaine, stop))) return false;
  ++s.Etape;
  F(chaine, stop).Etat = static_cast<std::int16_t>(s.Etape);
  s.ProfilComplet = Complet(chaine);
  return true;
}

namespace {

bool SelectionProfilComplet(DlgSelectionEtat& s) {
  auto& g = Global();
  auto& chaine = g.colParoisCont;
  const long n = chaine.Count();
  bool any = false;
  if (s.TypeSel == 10) {
    long sp = 0;
    bool wrap = false;
    const auto etat = static_cast<std::int16_t>(s.Etape + 1);
    for (long p = 1; p <= n; ++p) {
      auto& f = F(chaine, p);
      if (f.Etat == 1) {
        sp = p;
        if (p < n && f.profil > 1000) wrap = true;
      }
      if (p != n || f.typeFace >= 120) {
        if (f.Etat == 0 && sp > 0) {
          f.Etat = etat;
          any = true;
        }
        if (f.profil > 1000 && sp > 0 && p > sp + 1) break;
      } else {
        if (p == sp + 1) wrap = false;
        break;
      }
    }
    if (!wrap) {
      for (long p = sp - 1; p >= 1; --p) {
        auto& f = F(chaine, p);
        if (p == 1 && f.typeFace < 120) break;
        if (f.Etat == 0) {
          f.Etat = etat;
          any = true;
        }
        if (f.profil > 1000 && p < sp - 1) break;
      }
    }
    if (any) {
      s.TypeSel = 11;
      ++s.Etape;
    }
    return any;
  }
  if (s.TypeSel == 11) {
    const auto etat = static_cast<std::int16_t>(s.Etape + 1);
    for (long p = 1; p <= n; ++p) {
      auto& f = F(chaine, p);
      if ((p == 1 || p == n) && f.typeFace < 120) continue;
      if (f.Etat == 0) {
        f.Etat = etat;
        any = true;
      }
    }
    if (any) ++s.Etape;
    s.TypeSel = 0;
    return any;
  }
  if (s.TypeSel == 5) {
    auto& trou = g.coltrou;
    if (s.NivTroncon >= 2) return false;
    long k = 0;
    while (k < trou.Count() && F(trou, k + 1).Etat == 0) ++k;
    if (k == 0) return false;
    ++s.Etape;
    ++s.NivTroncon;
    const auto t = F(trou, k).idProfil;
    for (long i = k; i >= 1 && F(trou, i).idProfil == t; --i) F(trou, i).Etat = static_cast<std::int16_t>(s.Etape);
    return true;
  }
  if (s.TypeSel <= 0) return false;
  ++s.Etape;
  any = SelectionneTout(chaine, s.Etape);
  any = SelectionneTout(g.colCoin, s.Etape) || any;
  if (any) {
    s.ProfilComplet = true;
  } else if (g.colBoucle.Count() > 0 && s.ProfilComplet && !s.BoucleSel && !s.ProfilFerme) {
    any = SelectionneTout(g.colBoucle, s.Etape);
    s.BoucleSel = true;
  }
  if (!any) --s.Etape;
  return any;
}

std::vector<std::int16_t> Etats(ColFaces& c) {
  std::vector<std::int16_t> e;
  for (long i = 1; i <= c.Count(); ++i) e.push_back(F(c, i).Etat);
  return e;
}

void RendEtats(ColFaces& c, const std::vector<std::int16_t>& e) {
  for (long i = 1; i <= c.Count() && i <= static_cast<long>(e.size()); ++i) F(c, i).Etat = e[static_cast<size_t>(i - 1)];
}

// The entity that already machines a face the button has just added, "" when none does.
std::string EntiteDeLAjout(ClassRfFace& f, std::int16_t avant) {
  if (avant != 0 || f.Etat <= 0) return "";
  const auto& prises = Global().EntitesDesFaces;
  const auto it = prises.find(f.nomface);
  return it == prises.end() ? "" : it->second;
}

// "A", "A et B", "A, B et C".
std::string Enumeration(const std::vector<std::string>& noms) {
  std::string t;
  for (size_t i = 0; i < noms.size(); ++i) t += (i == 0 ? "" : i + 1 == noms.size() ? " et " : ", ") + noms[i];
  return t;
}

}  // namespace

// The whole profile may take in faces that other entities of the phase already machine: they
// would be cut twice. One question names those entities; on "Non" those faces are left out, and
// so are the faces of the chain that they cut off from the faces already selected, so that the
// selection stays one run of the chain, as a profile is: a face already machined at an end of
// the profile (a shoulder faced on its own) leaves the rest of it; one in its middle (a groove
// already pocketed) ends the run there.
bool SelectionProfil(DlgSelectionEtat& s) {
  auto& g = Global();
  const DlgSelectionEtat etatAvant = s;
  ColFaces* groupes[] = {&g.colParoisCont, &g.colCoin, &g.colBoucle};
  std::vector<std::vector<std::int16_t>> avant;
  for (ColFaces* c : groupes) avant.push_back(Etats(*c));
  if (!SelectionProfilComplet(s)) return false;
  if (g.EntitesDesFaces.empty()) return true;
  std::vector<std::string> entites;
  long nbFaces = 0;
  for (size_t k = 0; k < 3; ++k)
    for (long i = 1; i <= groupes[k]->Count(); ++i) {
      const std::string e = EntiteDeLAjout(F(*groupes[k], i), avant[k][static_cast<size_t>(i - 1)]);
      if (e.empty()) continue;
      ++nbFaces;
      if (std::find(entites.begin(), entites.end(), e) == entites.end()) entites.push_back(e);
    }
  if (entites.empty()) return true;
  const std::string question =
      (nbFaces == 1 ? "Une face du profil appartient" : "Des faces du profil appartiennent") +
      std::string(entites.size() == 1 ? " déjà à l'entité d'usinage " : " déjà aux entités d'usinage ") +
      Enumeration(entites) + (nbFaces == 1 ? "\r\nVoulez-vous l'ajouter" : "\r\nVoulez-vous les ajouter") +
      " à cette sélection ?";
  if (rt::MsgBox(question, rt::vbYesNo | rt::vbQuestion, "ARDEL") == rt::vbYes) return true;

  // "Non": the faces of other entities left out.
  for (size_t k = 0; k < 3; ++k)
    for (long i = 1; i <= groupes[k]->Count(); ++i)
      if (!EntiteDeLAjout(F(*groupes[k], i), avant[k][static_cast<size_t>(i - 1)]).empty()) F(*groupes[k], i).Etat = 0;
  // Of the chain's added faces, those still joined to the faces selected before, face by face
  // along the chain (round its end when it is closed).
  auto& chaine = g.colParoisCont;
  const long n = chaine.Count();
  std::vector<bool> joint(static_cast<size_t>(n) + 1, false);
  std::vector<long> pile;
  for (long i = 1; i <= n; ++i)
    if (avant[0][static_cast<size_t>(i - 1)] > 0) {
      joint[static_cast<size_t>(i)] = true;
      pile.push_back(i);
    }
  while (!pile.empty()) {
    const long i = pile.back();
    pile.pop_back();
    for (long j : {i - 1, i + 1}) {
      if (s.ProfilFerme) j = (j + n - 1) % n + 1;
      if (j < 1 || j > n || joint[static_cast<size_t>(j)] || F(chaine, j).Etat <= 0) continue;
      joint[static_cast<size_t>(j)] = true;
      pile.push_back(j);
    }
  }
  bool reste = false;
  for (long i = 1; i <= n; ++i) {
    if (!joint[static_cast<size_t>(i)]) F(chaine, i).Etat = avant[0][static_cast<size_t>(i - 1)];
    reste = reste || F(chaine, i).Etat != avant[0][static_cast<size_t>(i - 1)];
  }
  for (size_t k = 1; k < 3; ++k)
    for (long i = 1; i <= groupes[k]->Count(); ++i)
      reste = reste || F(*groupes[k], i).Etat != avant[k][static_cast<size_t>(i - 1)];
  if (!reste) {
    // Nothing left to add: the selection as it was.
    for (size_t k = 0; k < 3; ++k) RendEtats(*groupes[k], avant[k]);
    s = etatAvant;
    return false;
  }
  s.ProfilComplet = Complet(chaine);
  if (s.BoucleSel) {
    bool boucle = false;
    for (long i = 1; i <= g.colBoucle.Count(); ++i) boucle = boucle || F(g.colBoucle, i).Etat > 0;
    s.BoucleSel = boucle;
  }
  return true;
}

bool SelectionBas(DlgSelectionEtat& s) {
  auto& g = Global();
  if (s.FondSel || s.NivTroncon == 2 || s.BoucleSel) return false;
  if (s.TypeSel == 5) {
    auto& trou = g.coltrou;
    if (s.NivTroncon >= 2) return false;
    long k = 0;
    int t = 0;
    for (long i = 1; i <= trou.Count(); ++i) {
      auto& f = F(trou, i);
      if (f.Etat > 0) t = f.idProfil;
      else if (t > 0) {
        k = i;
        break;
      }
    }
    if (k == 0) return false;
    ++s.Etape;
    const auto etat = static_cast<std::int16_t>(s.Etape);
    auto& fk = F(trou, k);
    if (fk.idProfil == t) {
      fk.Etat = etat;
      const std::string ref = fk.NomFaceRef;
      if (!ref.empty())
        for (long i = k; i <= trou.Count() && F(trou, i).NomFaceRef == ref; ++i) F(trou, i).Etat = etat;
    } else {
      ++s.NivTroncon;
      const auto t2 = fk.idProfil;
      for (long i = k; i <= trou.Count() && F(trou, i).idProfil == t2; ++i) {
        if (i > k && !F(trou, i).NomFaceRef.empty()) break;
        F(trou, i).Etat = etat;
      }
    }
    return true;
  }
  ++s.Etape;
  bool any = SelectionneTout(g.colCoin, s.Etape);
  if (SelectionneTout(g.colfond, s.Etape)) {
    s.FondSel = true;
    any = true;
  }
  any = SelectionneTout(g.colParoisCont, s.Etape) || any;
  if (any) s.ProfilComplet = true;
  else --s.Etape;
  return any;
}

bool AnnulationSelection(DlgSelectionEtat& s) {
  auto& g = Global();
  --s.Etape;
  if (Deselectionne(g.colParoisCont, s.Etape)) s.ProfilComplet = false;
  if (s.BoucleSel) {
    s.BoucleSel = false;
    Deselectionne(g.colBoucle, s.Etape);
  }
  if (Deselectionne(g.colfond, s.Etape)) s.FondSel = false;
  Deselectionne(g.colCoin, s.Etape);
  Deselectionne(g.coltrou, s.Etape);
  if (s.TypeSel == 5) --s.NivTroncon;
  return s.Etape > 1;
}

void ValidationSelection(DlgSelectionEtat& s) {
  auto& g = Global();
  auto& chaine = g.colParoisCont;
  auto& boucle = g.colBoucle;
  if (s.BoucleSel)
    for (long i = 1; i <= boucle.Count(); ++i) F(boucle, i).Etat = 1;
  // The loop chain takes the wall chain's place only when a wall of it is then selected (its own
  // or a selected wall of the chain of the same name): a loop of the floor that the picked walls
  // are no part of (the floor's outline round a block standing on it) would leave nothing of the
  // selection to machine.
  if (boucle.Count() > 0 && !s.FondSel && !s.BoucleSel) {
    // The loop's states once each wall of the chain has given its own to the first wall of the
    // loop of the same name.
    std::vector<int> etats;
    for (long j = 1; j <= boucle.Count(); ++j) etats.push_back(F(boucle, j).Etat);
    for (long i = 1; i <= chaine.Count(); ++i)
      for (long j = 1; j <= boucle.Count(); ++j)
        if (F(boucle, j).nomface == F(chaine, i).nomface) {
          etats[static_cast<size_t>(j - 1)] = F(chaine, i).Etat;
          break;
        }
    if (std::any_of(etats.begin(), etats.end(), [](int e) { return e > 0; })) {
      s.BoucleSel = true;
      for (long j = 1; j <= boucle.Count(); ++j) F(boucle, j).Etat = static_cast<std::int16_t>(etats[static_cast<size_t>(j - 1)]);
    }
  }
  if (s.BoucleSel) {
    s.TypeSel = 6;
    while (chaine.Count() > 0) chaine.Remove(1);
    for (long j = 1; j <= boucle.Count(); ++j)
      if (F(boucle, j).Etat > 0) chaine.Add(boucle.Item(j));
  } else if (chaine.Count() >= 3 && s.ProfilFerme && !s.ProfilComplet) {
    // The selected faces at the end go to the front, so the run does not cross the end.
    for (long guard = chaine.Count(); guard > 0 && F(chaine, chaine.Count()).Etat >= 1; --guard) {
      auto last = chaine.Item(chaine.Count());
      chaine.Remove(chaine.Count());
      chaine.Add(last, rt::Before{1});
    }
  }
  s.Valid = "OK";
}

}  // namespace forme
