// What the system proposes is safe on a machine. A machining entity of each kind is recognised
// from a part built with Open CASCADE (the milling example's plate, or a block of our own) in
// the host, the operation dialog opens on it and is confirmed as proposed (its template when
// the entity has no like in the document), every toolpath of the document is computed again
// and the phase coded; the milling program then runs through rs274 with each tool's real
// radius: every move clear of the part by the tool's radius and its allowance below the top of
// the material, on its toolpath, no straight plunge below the deepest level a helix or ramp
// pocket has cut, and an open pocket entered only from beyond its opening (rs274_check.h).
#include <gtest/gtest.h>
#include <iostream>
#include <unistd.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTabWidget>
#include <QTableView>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <algorithm>
#include <map>
#include <regex>
#include <string>
#include <system_error>
#include <vector>

#include "app/job.h"
#include "app/tests/installation_copy.h"
#include "app/tests/part_check.h"
#include "app/tests/rs274_check.h"
#include "app/tests/turning_words.h"
#include "cad/cad.h"
#include "cad/cad_internal.h"
#include "gui/operation/DlgOperationForm.h"
#include "gui/snapins/SnapIns.h"
#include "corvaneutil/CorvaneUtil.h"
#include "gui/snapins/tests/standins.h"
#include "tools/DlgOutil.h"
#include "tools/vekoutil.h"
#include "recognition/ClasRfSel.h"
#include "host/ClassRegistry.h"
#include "host/Host.h"
#include "host/HostSession.h"
#include "model/modele.h"
#include "nccode/controle/ControleGouge.h"
#include "runtime/modal.h"
#include "runtime/paths.h"
#include "runtime/settings.h"
#include "runtime/textfile.h"

namespace fs = std::filesystem;
using namespace oper;

namespace {

// A block 100 x 80 x 20 mm, top at Z 0, with a closed pocket without island (10..40 x 10..35,
// corners of 6, floor at Z -6), a pocket open on its -Y side (60..90 x 0..30, floor at Z -8)
// and a window through it (60..90 x 45..70, corners of 6): the pieces the milling example's
// plate lacks.
std::string BlocEssai() {
  using cad::Cut;
  using cad::RoundedRect;
  const TopoDS_Shape bloc = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, -0.02), gp_Pnt(0.1, 0.08, 0)).Shape();
  auto prisme = [](const TopoDS_Face& f, double h) { return BRepPrimAPI_MakePrism(f, gp_Vec(0, 0, h)).Shape(); };
  const std::vector<TopoDS_Shape> outils = {
      prisme(RoundedRect(0.01, 0.01, 0.04, 0.035, 0.006, -0.006), 0.01),
      BRepPrimAPI_MakeBox(gp_Pnt(0.06, -0.01, -0.008), gp_Pnt(0.09, 0.03, 0.01)).Shape(),
      prisme(RoundedRect(0.06, 0.045, 0.09, 0.07, 0.006, -0.03), 0.05)};
  return cad::ShapeToBlob(cad::UnifyFaces(Cut(bloc, outils)));
}

// A block 100 x 60 x 40 mm, top at Z 0, with four holes counterbored deep: Ø11 through, the
// counterbores Ø18 down to Z -19, at (20, 15), (45, 15), (20, 45) and (45, 45).
std::string BlocLames() {
  using cad::Cut;
  const TopoDS_Shape bloc = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, -0.04), gp_Pnt(0.1, 0.06, 0)).Shape();
  std::vector<TopoDS_Shape> outils;
  for (const auto& [x, y] : {std::pair{0.02, 0.015}, {0.045, 0.015}, {0.02, 0.045}, {0.045, 0.045}}) {
    outils.push_back(cad::Cylinder(x, y, 0.0055, -0.05, 0.01));
    outils.push_back(cad::Cylinder(x, y, 0.009, -0.019, 0.01));
  }
  return cad::ShapeToBlob(cad::UnifyFaces(Cut(bloc, outils)));
}

// An angle bracket 80 x 40: its upright 10 thick standing 60 high (x 0..10, its top at Z 0), its
// base 10 thick (its top at Z -50), three Ø10 holes through the base at (25, 10), (25, 30) and
// (60, 30).
std::string BlocEquerre() {
  using cad::Cut;
  const TopoDS_Shape montant = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, -0.06), gp_Pnt(0.01, 0.04, 0)).Shape();
  const TopoDS_Shape base = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, -0.06), gp_Pnt(0.08, 0.04, -0.05)).Shape();
  std::vector<TopoDS_Shape> outils;
  for (const auto& [x, y] : {std::pair{0.025, 0.01}, {0.025, 0.03}, {0.06, 0.03}})
    outils.push_back(cad::Cylinder(x, y, 0.005, -0.07, -0.04));
  return cad::ShapeToBlob(cad::UnifyFaces(Cut(BRepAlgoAPI_Fuse(montant, base).Shape(), outils)));
}

struct Cas {
  const char* nom;
  const char* composant;  // "Plaque-1" (the example's plate) or "Essai-1" (the block above)
  double x, y, z;         // a point of the picked face (assembly frame, metres)
  bool boucle;            // the whole loop of walls asked for in the selection dialog
  int typeEU;             // the kind the recognition writes (0: not checked)
  // What the user does besides: a button of the selection dialog pressed before its OK, a
  // template of the operation dialog's list applied by name (nullptr: neither).
  const char* bouton = nullptr;
  const char* modele = nullptr;
};

const Cas kCas[] = {
    {"PocheIlot", "Plaque-1", 0.04, 0.03, -0.008, false, 3},
    {"PocheSansIlot", "Essai-1", 0.025, 0.02, -0.006, false, 3},
    {"PocheOuverte", "Essai-1", 0.075, 0.015, -0.008, false, 4},
    {"ContourExterieur", "Plaque-1", 0.06, 0, -0.01, true, 1},
    {"ContourInterieur", "Essai-1", 0.075, 0.045, -0.01, true, 0},
    // One of the plate's four Ø8.5 holes alike: the proposal goes to all four.
    {"TrouSimple", "Plaque-1", 0.01 + 0.00425, 0.01, -0.01, false, 6},
    // The counterbore's Ø18 bore picked, the Ø11 hole below it added in the selection dialog.
    {"TrouLame", "Plaque-1", 0.105 + 0.009, 0.04, -0.003, false, 8, "bSBas"},
    // A Ø8.5 hole tapped M10: the tapped-hole template applied from the list.
    {"TrouTaraude", "Plaque-1", 0.11 + 0.00425, 0.07, -0.01, false, 6, nullptr, "TarM10"},
    // The counterbore's Ø18 bore alone: its floor is the shoulder above the Ø11 hole.
    {"LamageSeul", "Plaque-1", 0.105 + 0.009, 0.04, -0.003, false, 6},
    {"TrouBorgne", "Plaque-1", 0.015 + 0.003, 0.04, -0.006, false, 6},
};

// What the user does beyond confirming: the selection dialog's buttons clicked in order before
// its OK, and an operation added in the operation dialog from its list of new operations with a
// tool of the phase (entries as the lists show them).
struct Gestes {
  std::vector<std::string> boutons;
  std::string nouvelle, outil;
};

// A hole operation's program, worked out by hand: the tool's diameter (mm), the lowest point
// its tip reaches (mm) and its feed for each turn of the spindle (mm): the template's feed per
// tooth times the teeth, for a tap its pitch. Point lengths of 118° drills: r / tan 59°, 2.5537
// for Ø8.5, 3.3047 for Ø11, 1.8026 for Ø6; of the 90° spot drill: the spot's radius. The plate
// is 20 thick, its top at Z 0.
struct AttenteTrou {
  const char* operation;
  double diametre, zBas, parTour;
};

std::vector<AttenteTrou> AttentesTrou(const std::string& cas) {
  // Spotted Ø4, drilled through with 2 of overrun.
  if (cas == "TrouSimple") return {{"POINTAGE", 10, -2, 0.1}, {"PERCAGE", 8.5, -24.5537, 0.24}};
  // The Ø6 blind hole: the drill's point fills the 118° cone below its cylinder (-12). The
  // library's Ø6 high-speed steel drill cuts at its own 0.045 a tooth.
  if (cas == "TrouBorgne") return {{"POINTAGE", 10, -2, 0.1}, {"PERCAGE", 6, -13.8026, 0.09}};
  // Ø18 to the shoulder at -6 over Ø11 through: the Ø11 drill through with 2 of overrun, the
  // Ø18 cutter down to the shoulder and no further; both from the library, at their own feeds
  // (0.09 a tooth for the drill, 0.07 for the two-flute cutter).
  if (cas == "TrouLame")
    return {{"POINTAGE", 10, -5, 0.1}, {"PERCAGE", 11, -25.3047, 0.18}, {"LAMAGE", 18, -6, 0.14}};
  // A drill on the Ø18 bore alone stops with its point on the shoulder at -6.
  if (cas == "LamageSeul") return {{"POINTAGE", 10, -2, 0.1}, {"PERCAGE", 18, -6, 0.18}};
  // The Ø8.5 hole is M10 x 1.5's tap drill: spotted Ø10, drilled with 4 of overrun, tapped
  // through with 3 (above the drill's full diameter at -24).
  if (cas == "TrouTaraude")
    return {{"POINTAGE", 10, -5, 0.1}, {"PERCAGE", 8.5, -26.5537, 0.24}, {"TARAUDAGE", 10, -23, 1.5}};
  return {};
}

// The template's tools that do not fit the hole leave their rows without tool: the user gives
// each of them a tool of the shipped library through "Nouvel outil" (operation, the library
// tool's reference).
struct OutilBiblio {
  const char* operation;
  const char* reference;
};
std::vector<OutilBiblio> OutilsBiblio(const std::string& cas) {
  if (cas == "TrouBorgne") return {{"PERCAGE", "FOAC-6"}};
  if (cas == "TrouLame") return {{"PERCAGE", "FOAC-11"}, {"LAMAGE", "FM2T-18"}};
  if (cas == "LamageSeul") return {{"PERCAGE", "FOAC-18"}};
  return {};
}

// Canonical lines: the lowest straight feed point of each operation (by the text of its
// "OPERATION" comment), with the spindle speed and feed it was cut at.
struct Vu {
  double zBas = 1e9, s = 0, f = 0;
};
// A number of the interpreter's text, whatever the locale (stod would stop at the point under a
// decimal comma).
double Nombre(const std::string& t) {
  double v = 0;
  std::from_chars(t.data(), t.data() + t.size(), v);
  return v;
}
std::map<std::string, Vu> PlusBas(const fs::path& canon) {
  std::map<std::string, Vu> vus;
  std::string operation;
  double s = 0, f = 0;
  static const std::regex commentaire(R"re(COMMENT\("OPERATION (.*)"\))re"),
      broche(R"(SET_SPINDLE_SPEED\(\d+, ([-0-9.]+)\))"), avance(R"(SET_FEED_RATE\(([-0-9.]+)\))"),
      travail(R"(STRAIGHT_FEED\([-0-9.]+, [-0-9.]+, ([-0-9.]+),)");
  for (const auto& l : rt::ReadLines(canon.string())) {
    std::smatch m;
    if (std::regex_search(l, m, commentaire)) operation = m[1];
    if (std::regex_search(l, m, broche)) s = Nombre(m[1]);
    if (std::regex_search(l, m, avance)) f = Nombre(m[1]);
    if (std::regex_search(l, m, travail) && !operation.empty()) {
      Vu& v = vus[operation];
      if (Nombre(m[1]) < v.zBas) v = {Nombre(m[1]), s, f};
    }
  }
  return vus;
}

// A pocket's floor is cut to the drawing: the shipped pocket templates rough it to its depth
// (nothing after them finishes it) and finish the walls down to it. The lowest point each
// operation cuts at (mm): the block's closed pocket has its floor at Z -6, its open pocket and
// the plate's pocket round its island at Z -8.
std::vector<std::pair<const char*, double>> AttentesFond(const std::string& cas) {
  if (cas == "PocheSansIlot") return {{"POCHE POCHE EBAUCHE", -6}, {"POCHE CONTOUR POCHE", -6}};
  if (cas == "PocheIlot") return {{"POCHE POCHE EBAUCHE", -8}, {"POCHE CONTOUR POCHE", -8}};
  if (cas == "PocheOuverte") return {{"POCHE OUVERTE POCHE EBAUCHE", -8}, {"POCHE OUVERTE CONTOUR POCHE", -8}};
  return {};
}

void VerifierFond(const std::vector<std::pair<const char*, double>>& attentes, const fs::path& canon,
                  std::vector<std::string>& fautes) {
  const auto vus = PlusBas(canon);
  for (const auto& [operation, z] : attentes) {
    const auto it = vus.find(operation);
    if (it == vus.end())
      fautes.push_back(std::string("no cutting move of ") + operation);
    else if (std::fabs(it->second.zBas - z) > 0.001)
      fautes.push_back(std::string(operation) + ": down to Z" + std::to_string(it->second.zBas) + ", not " +
                       std::to_string(z));
  }
}

// The hole operations of the program against their hand-worked values, from the interpreter's
// output (canon.txt of the run); and every tool length corrector called is the corrector of
// the tool in the spindle.
void VerifierTrous(const std::vector<AttenteTrou>& attentes, const ModeleDocument& d, const fs::path& programme,
                   const fs::path& canon, std::vector<std::string>& fautes) {
  auto outilDe = [&](const std::string& nomOper) -> std::shared_ptr<ModeleOutil> {
    for (const auto& op : *d.Operations)
      if (op->NomOper == nomOper)
        for (const auto& t : *d.Outils)
          if (t->IdOutil == op->NumOutil) return t;
    return nullptr;
  };
  for (const AttenteTrou& a : attentes) {
    const auto t = outilDe(a.operation);
    if (!t)
      fautes.push_back(std::string("no operation ") + a.operation);
    else if (std::fabs(t->Diametre - a.diametre) > 1e-6)
      fautes.push_back(std::string(a.operation) + ": tool Ø" + std::to_string(t->Diametre));
  }
  const auto vus = PlusBas(canon);
  for (const AttenteTrou& a : attentes) {
    int n = 0;
    for (const auto& [nom, v] : vus) {
      if (nom.size() < std::strlen(a.operation) || nom.compare(nom.size() - std::strlen(a.operation),
                                                              std::string::npos, a.operation) != 0)
        continue;
      ++n;
      if (std::fabs(v.zBas - a.zBas) > 0.001)
        fautes.push_back(nom + ": down to Z" + std::to_string(v.zBas) + ", not " + std::to_string(a.zBas));
      // The F word is whole millimetres a minute.
      if (std::fabs(v.f - a.parTour * v.s) > 0.5)
        fautes.push_back(nom + ": feed " + std::to_string(v.f) + " at S" + std::to_string(v.s) + " is not " +
                         std::to_string(a.parTour) + " a turn");
    }
    if (n == 0) fautes.push_back(std::string("no cutting move of ") + a.operation);
  }
  // G43 H: the corrector of the tool last changed to.
  std::map<long, long> correcteurs;
  for (const auto& t : *d.Outils)
    if (t->NumPhase == d.NumPhaseCour) correcteurs[t->NumOutil] = t->Cor1;
  static const std::regex changement(R"( T(\d+) M6)"), correcteur(R"( G43 H(\d+))");
  long outil = -1;
  for (const auto& l : rt::ReadLines(programme.string())) {
    std::smatch m;
    if (std::regex_search(l, m, changement)) outil = std::stol(m[1]);
    if (std::regex_search(l, m, correcteur) && correcteurs.count(outil) && std::stol(m[1]) != correcteurs[outil])
      fautes.push_back("T" + std::to_string(outil) + " with the corrector of another tool: " + l);
  }
}

// The host on a fresh copy of the examples and of the installation folder, the real operation
// dialog and recognition, the simulation after OK a stand-in.
class Installation {
protected:
  void Monter(const std::string& nom) {
    dir = fs::temp_directory_path() / ("ardel_proposition_" + std::to_string(getpid()) + "_" + nom);
    const fs::path dist(ARDEL_DIST_DIR);
    proposaltest::CopyExamplesAndInstallation(dir, ARDEL_SOURCE_DIR, dist);
    fs::copy(dist / "User" / "BiblioOutil", dir / "User" / "BiblioOutil");
    rt::SetDirInstall(dir.string());
    rt::SetSettingsFile((dir / "registre.txt").string());
    corvane::RegisterCorvaneGUI();
    standins::Register();
    RegisterCorvaneOperation();
    forme::RegisterVekForme();
    vekoutil::RegisterVekOutil();  // the tool library's own dialog, for the tools a user adds
    corvane::objSimul.reset();
    h = std::make_unique<host::Host>();
    // The block of our own, saved as a part beside the examples.
    cad::Application app;
    auto part = app.NewPart();
    part->SetSolid(BlocEssai(), "Essai");
    ASSERT_EQ(part->SaveAs2((dir / "Essai.sldprt").string(), 0, false, true), 0);
    auto lames = app.NewPart();
    lames->SetSolid(BlocLames(), "Lames");
    ASSERT_EQ(lames->SaveAs2((dir / "Lames.sldprt").string(), 0, false, true), 0);
    auto equerre = app.NewPart();
    equerre->SetSolid(BlocEquerre(), "Equerre");
    ASSERT_EQ(equerre->SaveAs2((dir / "Equerre.sldprt").string(), 0, false, true), 0);
  }
  void Demonter() {
    h.reset();
    standins::Unregister();
    host::UnregisterClass(kDlgOperationProgId);
    host::UnregisterClass(kClasRfSelProgId);
    corvane::objSimul.reset();
    rt::SetSettingsFile("");
    rt::SetDirInstall("");
    if (!std::getenv("ARDEL_GARDE")) fs::remove_all(dir);
  }

  // A part machined from scratch: the session's steps, the document emptied of entities and
  // operations (nothing whose like the dialog would copy), the face of the component through
  // the point selected as a click selects it, then the operation command, its selection dialog
  // confirmed (the loop of walls asked for first when boucle, the buttons of gestes clicked)
  // and its operation dialog confirmed as proposed: the operations it opens with, or else the
  // template it lists first for the kind, taken as a user takes it, and the operation gestes
  // adds. Every box shown goes into fautes.
  void Proposer(const std::string& etapes, const std::string& nomComposant, double x, double y, double z,
                bool boucle, std::vector<std::string>& fautes, std::vector<std::string>& proposees,
                const Gestes& gestes = {}) {
    host::HostSession s(*h, dir.string());
    ASSERT_TRUE(s.Run(etapes)) << s.errorLine << s.error;
    doc = h->CurrentContext()->Model();
    ASSERT_TRUE(doc);
    doc->Operations->Clear();
    doc->Entites->Clear();
    if (sansOutils) doc->Outils->Clear();
    for (const auto& t : outilsEnPlus) {
      t->NumPhase = doc->NumPhaseCour;
      for (const auto& u : *doc->Outils) t->IdOutil = std::max(t->IdOutil, u->IdOutil + 1);
      doc->Outils->Add(t);
    }
    auto assemblage = std::dynamic_pointer_cast<cad::AssemblyDoc>(h->App()->ActiveDoc());
    ASSERT_TRUE(assemblage);
    auto composant = assemblage->ComponentByPath(nomComposant);
    ASSERT_TRUE(composant) << nomComposant;
    bool choisie = false;
    for (auto f = composant->GetBody()->GetFirstFace(); f && !choisie; f = f->GetNextFace()) {
      const auto q = f->GetClosestPointOn(x, y, z);
      if (q.size() >= 3 && std::hypot(q[0] - x, q[1] - y, q[2] - z) < 1e-7) choisie = f->Select(false);
    }
    ASSERT_TRUE(choisie) << "no face at the point";
    std::vector<std::string> dialogues;
    std::string reference, familleOuverte;  // the library tool the tool dialog is to take
    rt::ScopedModalRunner runner([&](QDialog& d) {
      if (auto* o = dynamic_cast<DlgOutil*>(&d)) {
        // The tool dialog: the family and sub-family whose library rows hold the reference,
        // that row, OK.
        familleOuverte = o->FamilleCour;
        bool trouve = false;
        for (int fam = 0; fam < 9 && !trouve; ++fam) {
          o->SSTab1->setCurrentIndex(0);
          o->bFamille_Click(fam);
          for (int r = 0; r < o->lSousFamille->count() && !trouve; ++r) {
            o->SSTab1->setCurrentIndex(0);
            o->lSousFamille->setCurrentRow(r);
            o->lSousFamille_Click();
            o->SSTab1->setCurrentIndex(1);
            for (int l = 0; l < o->RsBiblio->rowCount() && !trouve; ++l)
              if (o->RsBiblio->index(l, 1).data().toString().toStdString() == reference) {
                o->DataGrid1->selectRow(l);
                trouve = true;
              }
          }
        }
        if (!trouve) fautes.push_back("no library tool " + reference);
        o->bOK_Click();
        return o->result();
      }
      dialogues.push_back(d.objectName().toStdString());
      d.show();
      auto* f = dynamic_cast<DlgOperationForm*>(&d);
      if (!f) {
        if (boucle)
          if (auto* b = d.findChild<QPushButton*>("bSBoucle")) b->click();
        if (boutonSelection != nullptr)
          if (auto* b = d.findChild<QPushButton*>(boutonSelection)) b->click();
        for (const auto& nom : gestes.boutons)
          if (auto* b = d.findChild<QPushButton*>(QString::fromStdString(nom))) b->click();
        if (auto* b = d.findChild<QPushButton*>("bOK")) b->click();
        return d.result();
      }
      int ligne = f->LignesOper->Count() == 0 && f->ListEU->count() > 0 ? 0 : -1;
      if (modele != nullptr) {
        // The list shows designations; each item keeps its template's file name.
        ligne = -1;
        for (int k = 0; k < f->ListEU->count() && ligne < 0; ++k)
          if (f->ListEU->item(k)->data(Qt::UserRole).toString() == QString::fromUtf8(modele)) ligne = k;
        if (ligne < 0) fautes.push_back(std::string("no template ") + modele + " listed");
      }
      if (ligne >= 0) {
        f->ListEU->setCurrentRow(ligne);
        f->ListEU->item(ligne)->setSelected(true);
        f->ListEU_DblClick();
      }
      auto choisir = [&](QListWidget* liste, const std::string& texte) {
        const auto trouves = liste->findItems(QString::fromStdString(texte), Qt::MatchExactly);
        if (trouves.empty()) {
          fautes.push_back("no entry \"" + texte + "\" listed");
          return false;
        }
        liste->setCurrentItem(trouves.front());
        trouves.front()->setSelected(true);
        return true;
      };
      for (const OutilBiblio& b : outilsBiblio) {
        long ligne = 0;
        for (long r = 1; r <= f->LignesOper->Count(); ++r)
          if (f->DocOper().Operations->Item(f->LignesOper->Item(r).OpPos)->NomOper == b.operation) ligne = r;
        if (ligne == 0 || f->LignesOper->Item(ligne).OutNom.rfind("*ND* ", 0) != 0) {
          fautes.push_back(std::string("no row without tool for ") + b.operation);
          continue;
        }
        std::int16_t r = static_cast<std::int16_t>(ligne);
        f->InitListeOperations(r);
        f->AfficheOperation();
        reference = b.reference;
        familleOuverte.clear();
        const long avant = f->doc->Outils->Count();
        f->bNewOutil->click();
        // A new tool: the tool dialog opens on its first family, the milling cutters.
        if (familleOuverte != "FM") fautes.push_back(std::string("tool dialog opened on ") + familleOuverte);
        if (f->doc->Outils->Count() != avant + 1) {
          fautes.push_back(std::string("no new tool for ") + b.operation);
          continue;
        }
        for (long k = 1; k <= f->colOutils->Count(); ++k)
          if (f->colOutils->Item(k).OutEu == 0 && f->colOutils->Item(k).OutPos == avant + 1) {
            f->ListOut->setCurrentRow(static_cast<int>(k - 1));
            f->ListOut->item(static_cast<int>(k - 1))->setSelected(true);
          }
        f->bRemplaceOut_Click();
      }
      if (!gestes.nouvelle.empty() && choisir(f->ListNewOPer, gestes.nouvelle)) {
        f->bNewOper_Click();
        if (choisir(f->ListOut, gestes.outil)) f->bRemplaceOut_Click();
      }
      for (const ClassEU& eu : *f->LignesOper)
        proposees.push_back(f->DocOper().Operations->Item(eu.OpPos)->NomOper);
      f->findChild<QPushButton*>("OK")->click();
      return d.result();
    });
    ASSERT_TRUE(s.Run("command Opérations d'usinage\n")) << s.errorLine << s.error;
    for (const auto& b : s.Boxes()) fautes.push_back(b.title + ": " + b.text);
    ASSERT_EQ(dialogues, (std::vector<std::string>{"DlgSelection", "DlgOperation"}));
    // A hole's proposal goes to the holes alike too, one entity each.
    if (doc->Entites->Count() == 0 || doc->Operations->Count() == 0 || proposees.empty())
      fautes.push_back("nothing proposed: " + ::testing::PrintToString(proposees));
  }

  // Every toolpath of the document computed again and the phases coded, as the phase command
  // does; boxes and failed operations go into fautes.
  void CalculerEtCoder(std::vector<std::string>& fautes) {
    app::Messages messages;
    {
      rt::MsgBoxRecorder boites;
      app::Recalculer(*doc, messages);
      for (const auto& b : boites.calls) fautes.push_back(b.title + ": " + b.text);
    }
    for (const auto& op : *doc->Operations)
      if (op->Etat != 0) fautes.push_back(op->NomOper + ": Etat " + std::to_string(op->Etat));
    // The gouge check of every milling operation against the part as the assembly places it:
    // a refusal is a fault.
    auto cao = h->App();
    gouge::ControleInstalle controle(gouge::ControleAssemblage(
        [cao] { return std::dynamic_pointer_cast<cad::AssemblyDoc>(cao->ActiveDoc()); }));
    rt::MsgBoxRecorder boites;
    app::Coder(doc, dir, "essai", messages);
    for (const auto& b : boites.calls) fautes.push_back(b.title + ": " + b.text);
  }

  // Each fault a case finds fails it.
  static void Conclure(const std::vector<std::string>& fautes) {
    for (const auto& f : fautes) ADD_FAILURE() << f;
  }

  // What a user does besides confirming: a button of the selection dialog pressed before OK
  // (a hole's section below, "bSBas"), a template of the operation dialog's list applied by
  // name in place of the one it opens with.
  const char* boutonSelection = nullptr;
  const char* modele = nullptr;
  // Tools the user has in the phase besides the example's; or none at all (a template then
  // brings its own).
  std::vector<std::shared_ptr<ModeleOutil>> outilsEnPlus;
  bool sansOutils = false;
  std::vector<OutilBiblio> outilsBiblio;

  fs::path dir;
  std::unique_ptr<host::Host> h;
  std::shared_ptr<ModeleDocument> doc;
};

class Proposition : public ::testing::TestWithParam<Cas>, protected Installation {
protected:
  void SetUp() override { Monter(GetParam().nom); }
  void TearDown() override { Demonter(); }
};

TEST_P(Proposition, ConfirmedAsProposedTheProgramIsSafe) {
  RS274_REQUIRE_OR_SKIP();
  const Cas& c = GetParam();
  std::vector<std::string> fautes, proposees;
  boutonSelection = c.bouton;
  modele = c.modele;
  // Rows the shipped templates leave without tool get one of the shipped library.
  outilsBiblio = OutilsBiblio(c.nom);
  Proposer("open exemple.SLDASM\ninsert component Essai.sldprt\n", c.composant, c.x, c.y, c.z, c.boucle, fautes,
           proposees);
  if (HasFatalFailure()) return;
  for (const auto& e : *doc->Entites)
    if (c.typeEU != 0 && e->TypeEU != c.typeEU) fautes.push_back("entity of kind " + std::to_string(e->TypeEU));
  if (std::getenv("DBG_BRUT_TOP")) {
    for (const auto& cc : *doc->Composants)
      if (cc->NomComposant == c.composant && cc->NumPhase == doc->NumPhaseCour) {
        cc->TypeComposant = 2;
        cc->TypeBrut = "P";
        const double t = std::atof(std::getenv("DBG_BRUT_TOP"));
        cc->DimBrutX = 304, cc->DimBrutY = 204, cc->DimBrutZ = 20 + t + 2;
        cc->SurepXp = 2, cc->SurepYp = 2, cc->SurepZp = t;
        std::cerr << "STOCK on " << cc->NomComposant << "\n";
      }
  }
  if (doc->Operations->Count() > 0) {
    CalculerEtCoder(fautes);
    const fs::path programme = dir / "PLAQUE.ngc";
    if (!fs::exists(programme)) {
      fautes.push_back("no program written");
    } else {
      const auto rep = rs274_check::Check(*doc, programme, dir);
      if (rep.status != 0 || !rep.ended) fautes.push_back("rs274 stops: " + rep.log);
      for (const auto& f : rep.faults) fautes.push_back(f);
      if (rep.feedMoves == 0) fautes.push_back("no cutting move");
      if (const auto attentes = AttentesTrou(c.nom); !attentes.empty())
        VerifierTrous(attentes, *doc, programme, dir / "canon.txt", fautes);
      VerifierFond(AttentesFond(c.nom), dir / "canon.txt", fautes);
    }
  }
  Conclure(fautes);
}

// The block's counterbored holes in a block stock the phase declares 2 mm over it on every side
// and 6 mm on top (x -2..102, y -2..62, its top at Z 6), above the operations' safety Z, 5. One
// counterbore's bore picked, the hole below it added, the counterbored-hole template applied to
// the four alike, its drill and cutter taken from the library (Ø11, Ø18 two-flute). Each cycle
// starts at R 2 mm over the part's top, Z2, inside the stock. The tool moves across over the
// stock, at its top plus the operation's 2 mm of clearance, Z8 (never at the safety Z, 1 mm
// inside it), and goes up there after each hole and before each tool change; from Z8 the spot
// drill and the cutter go down to R at the plunge feed, the stock standing 2 mm under them. The
// Ø11 drill comes down at rapid into the Ø10 column the spot drill fed through the stock until
// its point's rim at r 5.5 would meet the column's rim at r 5, 5 / tan 59° = 3.004 over its
// tip: to 2 over that, Z 6 - 3.004 + 2 = 4.996, and on at the feed. Spot to Ø10 (90°): Z-5; the
// drill through, 2 past its point: -40 - 2 - 5.5 / tan 59° = -45.305; the counterbore to its
// floor, Z-19. The program runs through rs274 to its end, cuts nothing of the part, and sends
// no rapid into the stock still uncut.
class Lames : public ::testing::Test, protected Installation {
protected:
  void SetUp() override { Monter("lames"); }
  void TearDown() override { Demonter(); }
};

TEST_F(Lames, HolesUnderAStockOverTheSafetyZAreReachedOverIt) {
  RS274_REQUIRE_OR_SKIP();
  std::vector<std::string> fautes, proposees;
  boutonSelection = "bSBas";
  outilsBiblio = {{"PERCAGE", "FOAC-11"}, {"LAMAGE", "FM2T-18"}};
  Proposer("open exemple.SLDASM\ninsert component Lames.sldprt\n", "Lames-1", 0.02 + 0.009, 0.015, -0.01, false,
           fautes, proposees);
  if (HasFatalFailure()) return;
  ASSERT_EQ(doc->Entites->Count(), 4) << ::testing::PrintToString(fautes);
  for (const auto& cc : *doc->Composants)
    if (cc->NomComposant == "Lames-1" && cc->NumPhase == doc->NumPhaseCour) {
      cc->TypeComposant = 2;
      cc->TypeBrut = "P";
      cc->DimBrutX = 104, cc->DimBrutY = 64, cc->DimBrutZ = 48;
      cc->SurepXp = 2, cc->SurepYp = 2, cc->SurepZp = 6;
    }
  CalculerEtCoder(fautes);
  const fs::path programme = dir / "PLAQUE.ngc";
  ASSERT_TRUE(fs::exists(programme)) << ::testing::PrintToString(fautes);
  const auto rep = rs274_check::Check(*doc, programme, dir);
  if (rep.status != 0 || !rep.ended) fautes.push_back("rs274 stops: " + rep.log);
  for (const auto& f : rep.faults) fautes.push_back(f);
  for (const auto& f : part_check::RapidsIntoStock(*doc, dir / "canon.txt", gouge::CarteBrut::Bloc(-2, -2, 102, 62, 6)))
    fautes.push_back(f);
  // The blocks without their numbers, and those that move the tool (G words first).
  std::vector<std::string> blocs, mouvements;
  for (const auto& l : rt::ReadLines(programme.string())) {
    blocs.push_back(l.size() > 1 && l[0] == 'N' ? l.substr(l.find(' ') + 1) : l);
    if (blocs.back().rfind("G", 0) == 0) mouvements.push_back(blocs.back());
  }
  auto suite = [&](const std::vector<std::string>& attendue) {
    for (size_t k = 0; k + attendue.size() <= mouvements.size(); ++k)
      if (std::equal(attendue.begin(), attendue.end(), mouvements.begin() + static_cast<long>(k))) return;
    fautes.push_back("no blocks " + ::testing::PrintToString(attendue));
  };
  for (const char* across : {"G0 X45", "G0 Y45", "G0 X20"}) {
    suite({"G0 Z8", across, "G1 Z2 F48", "G81 Z-5 R2 F96"});
    suite({"G0 Z8", across, "G0 Z4.996", "G1 Z2 F65", "G81 Z-45.305 R2 F130"});
    suite({"G0 Z8", across, "G1 Z2 F148", "G81 Z-19 R2 F297"});
  }
  // After each tool change, up over the stock before moving across to the first hole.
  for (const char* premier : {"G1 Z2 F48", "G0 Z4.996", "G1 Z2 F148"}) suite({"G0 Z8", "G0 X20 Y15", premier});
  // Each tool changed after the first leaves from over the stock: the last move before is up to
  // Z8.
  int changements = 0;
  std::string dernier;
  for (const auto& b : blocs) {
    if (b.find(" M6") != std::string::npos && !dernier.empty()) {
      ++changements;
      if (dernier != "G0 Z8") fautes.push_back("tool change after " + dernier);
    }
    if (b.rfind("G", 0) == 0 && b.find("G17") == std::string::npos) dernier = b;
  }
  EXPECT_EQ(changements, 2);
  Conclure(fautes);
}

// The bracket's three holes in a block stock the phase declares 2 mm over it on every side
// (x -2..82, y -2..42), its top `dessus` over the upright's top: 2, under the operations' safety
// Z (5), or 8, over it. One hole picked, the proposal applied to the three alike (spot drill Ø10
// 90°; the Ø10 drill taken from the library), each operation left with the approach mode given
// and with or without its retract at the end. Over each hole stand 50 mm of stock no tool has
// cut (56 with the top at 8).
// As proposed, the first spot drill is refused, the same in every mode: held as the proposal's
// tool stands, 15 mm of flutes, it is fed from over the stock down to R (G1 Z-48, the block the
// coder writes to reach the first hole, X25 Y10, at feed, not at rapid) through the block
// standing to Z2 (Z8) that nothing before has cut: 2 + 48 = 50 (56) of it over its tip, past its
// 15 mm (and the 0.3 tolerance). No program is written; the box says what to do (remove the
// block first, or a tool whose flutes reach 50 (56) mm).
// Given 60 mm of flutes (its HSK63A holder, nose Ø16, then from 60 over its tip: Z12 at R, over
// the block), the program is written. The tool moves across only over the stock's top plus the
// operations' clearance, 2 mm (Z4; Z10), and every hole is reached at the plunge feed from
// there: the tool change itself brings the tool to the safety Z (G43 Z5; over the stock, Z10,
// when the stock stands over it), and an operation with no retract leaves the stock straight up
// (to Z4; Z10) before the tool is changed. The spot drill's cycle starts 2 mm over the hole's
// top, R -48, and spots to Ø4, Z-52; the drill goes through 2 mm past its point, -60 - 2 - 5 /
// tan 59° = -65.004, and comes down at rapid to R in the column the spot drill fed. The program
// runs through rs274 to its end, cuts nothing of the part and sends no rapid into the stock
// still uncut.
// With `tourne`, the block's dimensions are those measured on the assembly's axes before the
// placement turned the part a quarter about Z: 44 x 84 (its allowances still 2 on every side).
// Taken back from the part's highest points (x 82, y 42) they gave the block x 38..82,
// y -42..42, which leaves the holes at X25 out of it: the spot drill came down on the first one
// by G0 Z-48, through 50 mm of block, and the check passed it. The block holds the part with
// its allowances whatever axes its dimensions were measured on: every mode gives the program
// above.
struct CasEquerre {
  const char* nom;
  int approche;   // the operations' approach mode
  bool degage;    // the operations' retract at their end (none: the tool stays at R)
  double dessus;  // the stock's top
  bool tourne = false;  // the block's dimensions measured before the part was turned
};

const CasEquerre kCasEquerre[] = {
    {"Mode0SousZsecu", 0, true, 2},      {"Mode0SurZsecu", 0, true, 8},
    {"Mode1SurZsecuSansDegagement", 1, false, 8},
    {"Mode2SousZsecu", 2, true, 2},      {"Mode2SurZsecu", 2, true, 8},
    {"Mode3SousZsecu", 3, true, 2},      {"Mode3SurZsecu", 3, true, 8},
    {"Mode3SousZsecuSansDegagement", 3, false, 2},
    {"Mode0BrutMesureAvantMiseEnPlace", 0, true, 2, true},
    {"Mode1BrutMesureAvantMiseEnPlace", 1, true, 2, true},
    {"Mode2BrutMesureAvantMiseEnPlace", 2, true, 2, true},
    {"Mode3BrutMesureAvantMiseEnPlace", 3, true, 2, true},
};

class EquerreBrut : public ::testing::TestWithParam<CasEquerre>, protected Installation {
protected:
  void SetUp() override { Monter(std::string("equerre") + GetParam().nom); }
  void TearDown() override { Demonter(); }
};

TEST_P(EquerreBrut, EachHoleIsReachedFromOverTheStockWhateverTheApproachMode) {
  RS274_REQUIRE_OR_SKIP();
  const CasEquerre& c = GetParam();
  std::vector<std::string> fautes, proposees;
  outilsBiblio = {{"PERCAGE", "FOAC-10"}};
  Proposer("open exemple.SLDASM\ninsert component Equerre.sldprt\n", "Equerre-1", 0.025 + 0.005, 0.01, -0.055, false,
           fautes, proposees);
  if (HasFatalFailure()) return;
  ASSERT_EQ(doc->Entites->Count(), 3) << ::testing::PrintToString(fautes);
  for (const auto& cc : *doc->Composants)
    if (cc->NomComposant == "Equerre-1" && cc->NumPhase == doc->NumPhaseCour) {
      cc->TypeComposant = 2;
      cc->TypeBrut = "P";
      cc->DimBrutX = 84, cc->DimBrutY = 44, cc->DimBrutZ = 60 + 2 + c.dessus;
      if (c.tourne) std::swap(cc->DimBrutX, cc->DimBrutY);
      cc->SurepXm = cc->SurepXp = cc->SurepYm = cc->SurepYp = cc->SurepZm = 2, cc->SurepZp = c.dessus;
    }
  for (const auto& op : *doc->Operations) {
    EXPECT_EQ(op->Zsecu, 5);
    EXPECT_EQ(op->GardeZ, 2);
    op->Approche = static_cast<std::int16_t>(c.approche);
    if (!c.degage) op->DegageZ = 0;
  }
  CalculerEtCoder(fautes);
  const fs::path programme = dir / "PLAQUE.ngc";
  {
    EXPECT_FALSE(fs::exists(programme));
    const std::string hauteur = c.dessus == 2 ? "50" : "56";
    const std::string refus =
        "ARDEL SW: OPERATION TROU PERCE (1) POINTAGE NON CODEE\r\nL'OUTIL S'ENFONCE DANS LA MATIERE A ENLEVER "
        "AU-DELA DE SA LONGUEUR UTILE\r\nBloc : N130 G1 Z-48 F48\r\nHauteur de matière : " + hauteur +
        ".000 mm (longueur utile : 15.000 mm)\r\nPosition : X 25 Y 10 Z -48\r\nOutil D10 : enlever d'abord la "
        "matière au-dessus (coder avant cette opération celle qui l'enlève), ou choisir un outil d'au moins " +
        hauteur + " mm de longueur utile\r\nAucun programme n'est écrit : le codage s'est arrêté là, et aucune "
        "opération de la phase n'est codée";
    EXPECT_EQ(fautes, std::vector<std::string>{refus});
  }
  // The spot drill given 60 mm of flutes, its holder from 60 over its tip (Z12 at R, over the
  // block): the program is written.
  fautes.clear();
  for (const auto& op : *doc->Operations)
    if (op->NomOper == "POINTAGE")
      for (const auto& o : *doc->Outils)
        if (o->IdOutil == op->NumOutil) o->LongUtil = 60;
  CalculerEtCoder(fautes);
  ASSERT_TRUE(fs::exists(programme)) << ::testing::PrintToString(fautes);
  const auto rep = rs274_check::Check(*doc, programme, dir);
  if (rep.status != 0 || !rep.ended) fautes.push_back("rs274 stops: " + rep.log);
  for (const auto& f : rep.faults) fautes.push_back(f);
  for (const auto& f : part_check::RapidsIntoStock(*doc, dir / "canon.txt", gouge::CarteBrut::Bloc(-2, -2, 82, 42, c.dessus)))
    fautes.push_back(f);
  // Every move across (the tool change's included) at the stock's top and its clearance or over.
  const double dessus = c.dessus + 2;
  for (const auto& m : rs274_check::ParseCanon(rt::ReadLines(dir / "canon.txt")))
    if (!m.operation.empty() && std::hypot(m.end.x - m.start.x, m.end.y - m.start.y) > 1e-6 &&
        std::min(m.start.z, m.end.z) < dessus - 1e-3)
      fautes.push_back("across under Z" + std::to_string(dessus) + ": " + m.line);
  std::vector<std::string> blocs;
  for (const auto& l : rt::ReadLines(programme.string()))
    if (l.size() > 1 && l[0] == 'N' && l.find(' ') != std::string::npos) blocs.push_back(l.substr(l.find(' ') + 1));
  auto suite = [&](const std::vector<std::string>& attendue) {
    for (size_t k = 0; k + attendue.size() <= blocs.size(); ++k)
      if (std::equal(attendue.begin(), attendue.end(), blocs.begin() + static_cast<long>(k))) return;
    fautes.push_back("no blocks " + ::testing::PrintToString(attendue));
  };
  // The tool change at the safety Z, or over the stock's top and its clearance when higher.
  const std::string garde = c.dessus + 2 < 5 ? "Z4" : "Z10", change = c.dessus + 2 < 5 ? "Z5" : "Z10";
  suite({"G0 G43 H5 " + change});
  suite({"G0 G43 H52 " + change});
  // The spot drill at feed from over the stock at each hole, from Z5 at rapid to 2 over the stock
  // first (already there with the stock's top at 8).
  std::vector<std::string> pointe{"G1 Z-48 F48", "G81 Z-52 R-48 F96"};
  if (c.dessus + 2 < 5) pointe.insert(pointe.begin(), "G0 Z4");
  for (const char* trou : {"X25 Y10", "Y30", "X60"}) {
    auto s = pointe;
    s.insert(s.begin(), std::string("G0 ") + trou);
    suite(s);
    suite({std::string("G0 ") + trou, "G0 Z-48", "G81 Z-65.004 R-48 F72"});
  }
  if (!c.degage) suite({"G81 Z-52 R-48 F96", "G0 " + garde, "M5 M9"});
  Conclure(fautes);
}

INSTANTIATE_TEST_SUITE_P(Fraisage, EquerreBrut, ::testing::ValuesIn(kCasEquerre),
                         [](const ::testing::TestParamInfo<CasEquerre>& i) { return std::string(i.param.nom); });

INSTANTIATE_TEST_SUITE_P(Fraisage, Proposition, ::testing::ValuesIn(kCas),
                         [](const ::testing::TestParamInfo<Cas>& i) { return std::string(i.param.nom); });

// Turning: the turning example's shaft (Ø40 from Z -20 to Z -60 with a groove 3 wide and 3
// deep between Z -24 and Z -27, a shoulder at Z -15 behind the Ø20 threaded from Z -2 to Z -12,
// cut from a Ø42 bar), a face picked on it and the selection widened as a machinist widens it.
// The program is read block by block against the cycle words: every cycle (G71, G75, G76)
// starts from a position the program set and ends away from it, a roughing cycle starts outside
// the bar, a thread is cut at a constant spindle speed (G97, no G96 in its operation) and ends
// before the shoulder (Z -15), no tool (a grooving blade over its whole width) stands in the
// Ø40 outside the groove, and the turret indexes and the program ends only with the tool above
// the Ø42 bar or in front of the face (Z0): a thread added from the list of new operations, with
// no retract of its own, leaves at its safety values, the bar's radius 21 + 5 and the face + 5
// (X52, Z5).
struct CasTour {
  const char* nom;
  double x, y, z;  // a point of the picked face (assembly frame, metres)
  int typeEU;      // the kind the recognition writes
  Gestes gestes;
  bool sansOutils = false;  // a phase without tools: the template's own are brought in
  // The warning the coding must give, word for word (empty: none): it is then no fault.
  const char* avertissement = "";
  // The refusal the coding must show, word for word (empty: none): no program is then written.
  const char* refus = "";
};

const char kFiletageBrut[] =
    "ARDEL SW: OPERATION FILETAGE FILETAGE NON CODEE\r\nFILETAGE SUR UN DIAMETRE NON TOURNE\r\n"
    "Bloc : N120 G76 X16.934 Z-13.5 P1533 Q494 F2.5\r\nProfondeur : 12.533 mm\r\nPosition : X 16.934 Z -13.5\r\n"
    "Le diamètre à fileter n'est pas encore tourné : l'ébaucher et le finir avant le filetage (sélectionner le "
    "profil de la pièce)\r\nAucun programme n'est écrit : le codage s'est arrêté là, et aucune opération de la "
    "phase n'est codée";

const char kQuarante[] =
    "ARDEL: DIAMETRE NON TOURNE\r\nDe Z-20 à Z-24 : Ø40 laissé au Ø42 de la barre (X42)\r\nDe Z-24 à Z-27 : Ø34 "
    "laissé au Ø42 de la barre (X42)\r\nDe Z-27 à Z-60 : Ø40 laissé au Ø42 de la barre (X42)\r\nAucune opération du "
    "programme ne le tourne : élargir la sélection du profil à ce diamètre, ou lui ajouter une opération qui le "
    "tourne (ou le tourner dans une autre phase)";

const CasTour kCasTour[] = {
    // The Ø20 behind the thread picked and the profile asked for: the stretch from the chamfer
    // to the round up to the Ø40, whose radius only grows (kind 110), roughed and finished by
    // the shipped template "Arbre". The Ø40 behind the round, from Z-20 to the part's back at
    // Z-60 (the bar holds the whole part), is left at the Ø42 bar: said once the program is
    // written, each diameter with its own from shoulder to shoulder, the Ø34 groove from Z-24 to
    // Z-27 between the Ø40's two stretches.
    {"Profil", 0.01, 0, -0.0135, 110, {{"bSBoucle"}}, false, kQuarante},
    // The Ø40 picked and the profile asked for: the whole profile, groove included (kind 112,
    // not a groove of its own: it starts inside the Ø40); the shaft's template roughs it over
    // the groove and finishes it, saying that its copying tool leaves the Ø34 groove from Z-24
    // to Z-27, out of its reach: 3 deep and 3 wide, where its D insert's back edge (32° over
    // the axis) rises 3 tan 32° = 1.87 from the floor's back end to the front wall.
    {"ProfilEtGorge", 0.02, 0, -0.04, 112, {{"bSBoucle"}}, false,
     "ARDEL: OPERATION ARBRE FINITION : TRONCON NON FINI\r\nDe Z-24 à Z-27 : Ø34 hors d'atteinte de ce côté\r\n"
     "L'outil OUTIL A COPIER (angle de pointe 55°, d'attaque 93°, de plongée 30°) ne peut l'atteindre depuis cette "
     "extrémité, ses arêtes entreraient dans la pièce : usiner ce tronçon depuis l'autre extrémité de la pièce, "
     "par une opération de gorge, ou avec un outil dont les angles y entrent"},
    // The groove's floor picked, then the face before it and the face after it: its walls
    // (kind 112), pocketed and finished by the shipped template "Gorge".
    {"Gorge", 0.017, 0, -0.0255, 112, {{"bSGauche", "bSDroite"}}},
    // The same in a phase without tools: the templates' own tools, the shaft's roughing and
    // copying tools and a 2 mm blade held by its corner on the +Z side (orientation 11).
    {"ProfilSansOutils", 0.01, 0, -0.0135, 110, {{"bSBoucle"}}, true, kQuarante},
    {"GorgeSansOutils", 0.017, 0, -0.0255, 112, {{"bSGauche", "bSDroite"}}, true},
    // The thread's cylinder picked alone (kind 102, an outside cylinder nothing stands outside
    // of): the shipped thread template proposes the Ø20's coarse thread; a second thread is
    // added from the list of new operations with the phase's threading tool. Nothing turns the
    // Ø20 first: the thread's root, Ø16.934, lies (42 - 16.934) / 2 = 12.533 mm inside the Ø42
    // bar, and the coding refuses it.
    {"Filetage", 0.01, 0, -0.007, 102, {{}, "Filetage", "T2   - OUTIL FILETAGE"}, false, "", kFiletageBrut},
    // The same confirmed as proposed: the template's thread alone, ended before the shoulder.
    {"FiletagePropose", 0.01, 0, -0.007, 102, {}, false, "", kFiletageBrut},
    // The centre hole's bore picked alone (kind 103, a bore on the axis): drilled on the axis
    // by the shipped template.
    {"Centre", 0.002, 0, -0.0025, 103, {}},
    // The front face picked alone (kind 104): faced at Z0 from outside the Ø42 bar.
    {"Face", 0.005, 0, 0, 104, {}},
};

// Value of the word (letter) of a block, if it has one.
bool Mot(const std::string& bloc, char lettre, double& v) {
  for (size_t i = 0; i < bloc.size(); ++i) {
    if (bloc[i] != lettre || (i > 0 && bloc[i - 1] != ' ')) continue;
    // from_chars keeps the point whatever the locale; a word's own '+' is skipped.
    const char* debut = bloc.c_str() + i + 1;
    if (*debut == '+') ++debut;
    if (std::from_chars(debut, bloc.c_str() + bloc.size(), v).ec == std::errc()) return true;
  }
  return false;
}

class PropositionTour : public ::testing::TestWithParam<CasTour>, protected Installation {
protected:
  void SetUp() override { Monter(std::string("tour_") + GetParam().nom); }
  void TearDown() override { Demonter(); }
};

// A grooving blade of the document: its width (mm) and the side of its reference corner along
// the axis (-1: the corner on the -Z side, the blade reaching the width towards +Z; +1 the
// other way; 0 the middle), as the tool's orientation code gives them.
struct Lame {
  double largeur = 0;
  int coin = 0;
};

std::map<int, Lame> Lames(const ModeleDocument& d) {
  std::map<int, Lame> lames;
  for (const auto& t : *d.Outils) {
    if (t->SousFamilOutil.rfind("G", 0) != 0 || t->TypePlaquette == "R") continue;
    const int c = t->CodeTour;
    const int coin = (c == 10 || c == 12 || c == 25 || c == 26) ? -1 : (c == 11 || c == 13 || c == 27 || c == 28) ? 1 : 0;
    lames[t->NumOutil] = {t->DimPlaquette, coin};
  }
  return lames;
}

// The shaft's Ø40 between Z-20 and Z-60 holds one groove, Z-27 to Z-24 down to Ø34: a tool
// standing at diameter x over [za, zb] along the axis cuts the part anywhere else below Ø40, or
// below Ø34 in the groove (0.01 mm of tolerance).
bool EntameArbre(double x, double za, double zb) {
  const double tol = 0.01;
  if (zb < -60 + tol || za > -20 - tol) return false;
  if (x < 34 - tol) return true;
  return x < 40 - tol && (za < -27 - tol || zb > -24 + tol);
}

// The cycle words of a turning program, block by block: the position reached, each operation's
// spindle words, each cycle's start and end, where the tool stands (a grooving blade over its
// width) and its feeds. After a tool change the turret stands where the control indexed it: the
// program must bring the tool to a position of its own, at rapid, before it feeds or starts a
// cycle.
void LireCycles(const fs::path& programme, const std::map<int, Lame>& lames, std::vector<std::string>& fautes) {
  double x = 0, z = 0;
  bool g96 = false, g97 = false, filetage = false, parMinute = false, rapide = true, xConnu = false, zConnu = false,
       positionne = false;
  int outil = -1;
  std::string operation;
  Lame lame;
  auto finOperation = [&] {
    if (filetage && (!g97 || g96)) fautes.push_back(operation + ": a thread cut without G97 alone");
    g96 = g97 = filetage = false;
  };
  // The tool where a move from (x, z) ends at (xc, zc), the blade over its width; a move along
  // the axis sweeps all its length at that diameter (cycles included: G75 works from its start
  // to its end).
  auto verifie = [&](double xc, double zc, const std::string& b) {
    const double w = lame.largeur;
    const double a = lame.coin == -1 ? 0 : lame.coin == 1 ? -w : -w / 2;
    const bool axial = std::fabs(xc - x) < 1e-9 || b.find(" G75") != std::string::npos;
    const double za = axial ? std::min(z, zc) : zc, zb = axial ? std::max(z, zc) : zc;
    if (EntameArbre(xc, za + a, zb + a + w)) fautes.push_back(operation + ": cuts into the shaft outside its groove: " + b);
  };
  for (std::string b : rt::ReadLines(programme.string())) {
    if (!b.empty() && b.back() == '\r') b.pop_back();
    if (b.find("(OPERATION ") != std::string::npos) {
      finOperation();
      operation = b;
    }
    double v;
    // The turret indexes (a new tool, not a corrector of the same one), or the program ends,
    // only with the tool clear of the part and of the Ø42 bar: above its diameter, or in front
    // of the part's face (Z0).
    const bool changement = b.find(" T") != std::string::npos && Mot(b, 'T', v) && static_cast<int>(v) / 100 != outil;
    if ((changement || b.find(" M30") != std::string::npos) && positionne && x < 42 + 1e-9 && z < 1e-9)
      fautes.push_back(operation + ": the turret indexes or the program ends beside the part, at X" + std::to_string(x) +
                       " Z" + std::to_string(z) + ": " + b);
    if (changement) {
      outil = static_cast<int>(v) / 100;
      xConnu = zConnu = false;
      const auto it = lames.find(outil);
      lame = it == lames.end() ? Lame{} : it->second;
    }
    if (b.find(" G96") != std::string::npos) g96 = true;
    if (b.find(" G97") != std::string::npos) g97 = true;
    if (b.find(" G98") != std::string::npos) parMinute = true;
    if (b.find(" G99") != std::string::npos) parMinute = false;
    if (b.find(" G50") != std::string::npos && Mot(b, 'S', v) && v <= 0)
      fautes.push_back(operation + ": spindle limited to 0 rpm: " + b);
    if (parMinute && b.find(" G76") == std::string::npos && Mot(b, 'F', v) && v < 5)
      fautes.push_back(operation + ": a feed of " + std::to_string(v) + " mm/min: " + b);
    // The motion mode, modal: G0 rapid, G1 to G3 feed.
    for (size_t i = b.find(" G"); i != std::string::npos; i = b.find(" G", i + 1)) {
      const int g = std::atoi(b.c_str() + i + 2);
      if (g >= 0 && g <= 3 && std::isdigit(static_cast<unsigned char>(b[i + 2]))) rapide = g == 0;
    }
    if ((b.find(" G71") != std::string::npos || b.find(" G75") != std::string::npos || b.find(" G76") != std::string::npos) &&
        !(xConnu && zConnu))
      fautes.push_back(operation + ": cycle starts where the tool change left the tool: " + b);
    // A roughing cycle cuts down from its start: started inside the Ø42 bar it leaves a skin of
    // bar over the part, which the next tool runs into.
    if (b.find(" G71") != std::string::npos && x < 42 - 0.01)
      fautes.push_back(operation + ": roughing starts inside the Ø42 bar, at X" + std::to_string(x) + ": " + b);
    for (const char* g : {" G71", " G75", " G76"}) {
      double xc = 0, zc = 0;
      if (b.find(g) == std::string::npos || !Mot(b, 'X', xc) || !Mot(b, 'Z', zc)) continue;
      if (std::hypot(xc - x, zc - z) < 0.01) fautes.push_back(operation + ": cycle ends where it starts: " + b);
      if (std::string(g) == " G76") {
        filetage = true;
        if (zc < -15 - 1e-9) fautes.push_back(operation + ": thread runs past the shoulder at Z-15: " + b);
      } else if (std::string(g) == " G75") {
        verifie(xc, zc, b);
      }
    }
    if (b.find(" G7") == std::string::npos) {
      double xc = x, zc = z;
      const bool mx = Mot(b, 'X', xc), mz = Mot(b, 'Z', zc);
      if ((mx || mz) && !rapide && !(xConnu && zConnu))
        fautes.push_back(operation + ": feeds from where the tool change left the tool: " + b);
      xConnu = xConnu || mx;
      zConnu = zConnu || mz;
      if (mx || mz) {
        positionne = true;
        verifie(xc, zc, b);
        x = xc;
        z = zc;
      }
    }
  }
  finOperation();
}

TEST_P(PropositionTour, ConfirmedAsProposedTheCyclesAreSound) {
  const CasTour& c = GetParam();
  std::vector<std::string> fautes, proposees;
  sansOutils = c.sansOutils;
  Proposer("open exemple_tournage.SLDASM\n", "Arbre-1", c.x, c.y, c.z, false, fautes, proposees, c.gestes);
  if (HasFatalFailure()) return;
  for (const auto& e : *doc->Entites)
    if (e->TypeEU != c.typeEU) fautes.push_back("entity of kind " + std::to_string(e->TypeEU));
  if (doc->Operations->Count() > 0) {
    CalculerEtCoder(fautes);
    if (*c.avertissement) {
      const auto n = std::count(fautes.begin(), fautes.end(), std::string(c.avertissement));
      EXPECT_EQ(n, 1) << "the warning expected, once: " << c.avertissement;
      fautes.erase(std::remove(fautes.begin(), fautes.end(), std::string(c.avertissement)), fautes.end());
    }
    const fs::path programme = dir / "ARBRE.nc";
    if (*c.refus) {
      EXPECT_EQ(std::count(fautes.begin(), fautes.end(), std::string(c.refus)), 1) << "the refusal expected, once: " << c.refus;
      fautes.erase(std::remove(fautes.begin(), fautes.end(), std::string(c.refus)), fautes.end());
      EXPECT_FALSE(fs::exists(programme));
    } else if (!fs::exists(programme))
      fautes.push_back("no program written");
    else {
      LireCycles(programme, Lames(*doc), fautes);
      for (auto& f : turning_words::Check(*doc, programme, 42)) fautes.push_back(f);
    }
  }
  Conclure(fautes);
}

INSTANTIATE_TEST_SUITE_P(Tournage, PropositionTour, ::testing::ValuesIn(kCasTour),
                         [](const ::testing::TestParamInfo<CasTour>& i) { return std::string(i.param.nom); });

}  // namespace
