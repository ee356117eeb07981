// The coder hands each milling operation's coded moves to the installed check, in the phase's
// frame, and refuses the program when the check finds the tool in the part; operations whose
// toolpath failed are left out and named.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <filesystem>
#include <unistd.h>

#include "model/modele.h"
#include "nccode/Codage.h"
#include "nccode/tests/definition_mini.h"
#include "nccode/ControleCoupe.h"
#include "runtime/msgbox.h"
#include "runtime/textfile.h"

namespace fs = std::filesystem;

namespace {

using coder_test::kMini;

using coder_test::Record;

// A milling document: one tool, a work origin 10 mm along X and 2 mm up, and operations whose
// toolpath goes from (0, 0, 5) down to Z -5 and 100 mm along X (metres in the records).
struct Doc {
  std::shared_ptr<ModeleDocument> doc = std::make_shared<ModeleDocument>();
  Doc() {
    doc->NumPhaseCour = 1;
    auto ph = std::make_shared<ModelePhase>();
    ph->IDPhase = 1;
    ph->TypePhase = "F";
    doc->Phases->Add(ph);
    auto o = std::make_shared<ModeleOutil>();
    o->IdOutil = 1;
    o->NumOutil = 1;
    o->NumOrdre = 1;
    o->NumPhase = 1;
    o->Vf = 100;
    doc->Outils->Add(o);
    auto og = std::make_shared<ModeleOrigine>();
    og->NumOrigine = 1;
    og->DecalX = 0.01;
    og->DecalZ = 0.002;
    doc->Origines->Add(og);
  }
  ModeleOperation& Operation(long id, long rang) {
    auto op = std::make_shared<ModeleOperation>();
    op->IDOper = id;
    op->NumOutil = 1;
    op->OrdreOutil = rang;
    op->NumOrigine = 1;
    op->Typoper = 10;
    op->ValeurCN = 5;
    op->Vf = 100;
    op->NomEU = "EU";
    op->NomOper = "O" + std::to_string(id);
    Record(*op->colTrajet, -2, 0, 0, 0);
    Record(*op->colTrajet, 0, 0, 0, 0.005);
    Record(*op->colTrajet, 0, 0, 0, -0.005);
    Record(*op->colTrajet, 0, 0.1, 0, -0.005);
    doc->Operations->Add(op);
    return *op;
  }
};

// Records what it is given and answers with what the test says.
struct Espion : nc::ControleCoupe {
  std::vector<std::string> operations;
  std::vector<std::vector<nc::MouvementCN>> mouvements;
  std::optional<nc::Penetration> reponse;
  // How deep each rapid goes into the stock still uncut, when it does (or as `rapideBrut` says).
  std::optional<double> brut;
  std::function<std::optional<double>(const nc::MouvementCN&)> rapideBrut;
  int debuts = 0;
  // The moves held against the stock, as the tool makes them.
  std::vector<nc::MouvementCN> brutes;
  // The stock's top the tool moves across at (phase frame), and the share of a rapid that keeps
  // out of the stock still uncut: none unless the test says.
  std::optional<double> haut;
  std::function<std::optional<double>(const nc::MouvementCN&)> partRapide;
  std::optional<double> HauteurSurBrut() override { return haut; }
  std::optional<double> PartRapide(const nc::MouvementCN& m) override {
    return partRapide ? partRapide(m) : std::nullopt;
  }
  std::optional<double> MouvementBrut(const nc::MouvementCN& m) override {
    brutes.push_back(m);
    if (m.rapide && rapideBrut) return rapideBrut(m);
    return m.rapide ? brut : std::nullopt;
  }
  void DebutProgramme(const ModeleDocument&) override { ++debuts; }
  std::optional<nc::Penetration> Controler(const ModeleDocument&, const ModeleOperation& op,
                                           const std::vector<nc::MouvementCN>& m) override {
    operations.push_back(op.NomOper);
    mouvements.push_back(m);
    return reponse;
  }
};

class ControleCoupeCodage : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("vekcode_controle_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "pp_F");
    rt::WriteTextFile(dir_ / "pp_F/MINI.VekPPF", kMini);
    espion_ = std::make_shared<Espion>();
    nc::SetControleCoupe(espion_);
  }
  void TearDown() override {
    nc::SetControleCoupe(nullptr);
    fs::remove_all(dir_);
  }
  std::string Coder(std::shared_ptr<ModeleDocument> doc) {
    Codage c;
    c.chPP = dir_.string() + "/";
    c.nompp = "MINI";
    c.fichCN = dir_.string() + "\\P1.nc";
    c.doc = std::move(doc);
    return c.Coder();
  }
  fs::path dir_;
  std::shared_ptr<Espion> espion_;
};

// The moves are the toolpath's, in metres times 1000: the program's values (less the origin's
// 10 and 2 mm) come back to the toolpath's frame.
TEST_F(ControleCoupeCodage, EveryOperationsMovesGoToTheCheckInThePhasesFrame) {
  Doc d;
  d.Operation(1, 1);
  d.Operation(2, 2);
  rt::MsgBoxRecorder boxes;
  ASSERT_NE(Coder(d.doc), "");
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_EQ(espion_->debuts, 1);
  ASSERT_EQ(espion_->operations, (std::vector<std::string>{"O1", "O2"}));
  const auto& m = espion_->mouvements[0];
  ASSERT_FALSE(m.empty());
  // The last two moves: down at feed from Z 5 to Z -5, then along X to 100.
  ASSERT_GE(m.size(), 2u);
  const auto& bas = m[m.size() - 2];
  const auto& long_ = m.back();
  EXPECT_FALSE(bas.rapide);
  EXPECT_NEAR(bas.x0, 0, 1e-9);
  EXPECT_NEAR(bas.z0, 5, 1e-9);
  EXPECT_NEAR(bas.z1, -5, 1e-9);
  EXPECT_FALSE(long_.rapide);
  EXPECT_NEAR(long_.x0, 0, 1e-9);
  EXPECT_NEAR(long_.x1, 100, 1e-9);
  EXPECT_NEAR(long_.z1, -5, 1e-9);
  EXPECT_EQ(long_.bloc, "N7 X90");
  // The second operation starts from where the first left the tool: a rapid.
  EXPECT_TRUE(espion_->mouvements[1].front().rapide);
}

// A pocket's corner under the control's radius compensation, run on past the contour's end by
// an overlap and left along the normal: programmed (the contact path) from (10, 10) down to
// Z -5, onto the wall y 0 at (10, 0), into the corner (0, 0), up the wall x 0 to (0, 20), the
// overlap's piece on to (0, 25), out to (10, 25); the tool's centre drawn 5 mm inside, from
// (10, 5) to the corner's (5, 5) and up x 5. The overlap carries on the profile, whose end the
// control makes: it stops the centre where the offsets of the overlap (x 5) and of the lead-out
// (y 25 - 5) cross, (5, 20), and ends the lead-out one radius square to its end, (10, 20). The
// moves before the overlap are held against the stock as drawn (not the move up x 0 taken for
// the profile's last, square to a start that is the corner's).
TEST_F(ControleCoupeCodage, AnOverlapsPieceIsHeldAgainstTheStockAndEndedAsTheControlDoes) {
  Doc d;
  auto& op = d.Operation(1, 1);
  op.Typoper = 25;
  op.Deport = -1;
  op.colTrajet->Clear();
  for (auto [col, e] : {std::pair{op.colTrajet.get(), 0.0}, {op.colTrajet2.get(), 0.005}}) {
    Record(*col, -2, 0, 0, 0);
    Record(*col, 0, 0.010, 0.010, 0.005);
    Record(*col, 0, 0.010, 0.010, -0.005);
    Record(*col, 0, 0.010, e, -0.005);
    Record(*col, 0, e, e, -0.005);
    Record(*col, 0, e, 0.020, -0.005);
    Record(*col, -3, 0, 0, 0);
    Record(*col, 0, e, 0.020, -0.005);
    Record(*col, 0, e, 0.025, -0.005);
    Record(*col, 0, 0.010, 0.025, -0.005);
  }
  rt::MsgBoxRecorder boxes;
  ASSERT_NE(Coder(d.doc), "");
  EXPECT_EQ(boxes.Count(), 0u);
  std::vector<std::array<double, 4>> feeds;
  for (const auto& m : espion_->brutes)
    if (!m.rapide) feeds.push_back({m.x0, m.y0, m.x1, m.y1});
  const std::vector<std::array<double, 4>> attendus = {{10, 10, 10, 10}, {10, 10, 10, 5}, {10, 5, 5, 5},
                                                       {5, 5, 5, 20},    {5, 20, 5, 20},   {5, 20, 10, 20}};
  ASSERT_EQ(feeds.size(), attendus.size());
  for (std::size_t i = 0; i < feeds.size(); ++i)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(feeds[i][c], attendus[i][c], 1e-9) << i << " " << c;
}

// The refusal names the operation, the block, how deep, where the tool's tip is deepest (in
// the program's frame, as its block: the check's point at X 60, Z -5.5 of the phase less the
// origin's 10 and 2 mm) and what can be done, naming the Ø10 tool.
TEST_F(ControleCoupeCodage, ToolInThePartRefusesTheProgramNamingOperationBlockAndDepth) {
  Doc d;
  d.doc->Outils->Item(1)->Diametre = 10;
  d.Operation(1, 1);
  Coder(d.doc);  // once to learn the moves
  rt::WriteTextFile(dir_ / "P1.iso", "ancien\r\n");
  const auto n = espion_->mouvements.at(0).size();
  espion_->reponse = nc::Penetration{n - 1, 1.25, false};
  espion_->reponse->place = true;
  // Y 0.5 below 1: written with its 0, as the dialogs write numbers.
  espion_->reponse->x = 60, espion_->reponse->y = 0.5, espion_->reponse->z = -5.5;
  espion_->mouvements.clear();
  rt::MsgBoxRecorder boxes;
  EXPECT_EQ(Coder(d.doc), "");
  ASSERT_EQ(boxes.Count(), 1u);
  const std::string bloc = espion_->mouvements.at(0).back().bloc;
  EXPECT_EQ(boxes.calls[0].text,
            "OPERATION EU O1 NON CODEE\r\nL'OUTIL ENTAILLE LA PIECE\r\nBloc : " + bloc +
                "\r\nProfondeur : 1.250 mm\r\nPosition : X 50 Y 0.5 Z -7.5\r\nOutil D10 : choisir un outil plus petit ou "
                "limiter la profondeur\r\nAucun programme n'est écrit : le codage s'est arrêté là, et aucune opération "
                "de la phase n'est codée");
  EXPECT_EQ(boxes.calls[0].title, "ARDEL SW");
  // The former program stays as it was: nothing half written replaces it.
  EXPECT_EQ(rt::ReadTextFile(dir_ / "P1.iso"), "ancien\r\n");
}

// A rapid into material still to be removed refuses the operation, naming it, its block and
// depth, and what the user can do: into the entity's own material, which its operations before
// have not cleared (the check's answer), or into the stock the phase declares, which nothing
// before has cut (the stock followed move by move).
TEST_F(ControleCoupeCodage, RapidIntoTheStockIsNamedAsSuchAndSaysWhatToDo) {
  struct Cas {
    std::optional<nc::Penetration> reponse;
    std::optional<double> brut;
    const char* profondeur;
    const char* queFaire;
  };
  const Cas cas[] = {
      {nc::Penetration{0, 3, true}, std::nullopt, "3.000",
       "La matière de l'entité n'est pas encore enlevée à cet endroit par ses opérations précédentes : coder avant "
       "cette opération celle qui la vide (son ébauche), ou une garde d'approche en Z qui arrête le rapide "
       "au-dessus de l'entité"},
      {std::nullopt, 2.5, "2.500",
       "Le brut déclaré pour la phase n'est pas encore enlevé à cet endroit : coder avant cette opération celle qui "
       "l'enlève, ou placer le Z de sécurité et la garde d'approche en Z de l'opération au-dessus du brut"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.profondeur);
    Doc d;
    d.Operation(1, 1);
    espion_->reponse = c.reponse;
    espion_->brut = c.brut;
    espion_->mouvements.clear();
    rt::MsgBoxRecorder boxes;
    EXPECT_EQ(Coder(d.doc), "");
    ASSERT_EQ(boxes.Count(), 1u);
    const std::string& t = boxes.calls[0].text;
    EXPECT_EQ(t.rfind("OPERATION EU O1 NON CODEE\r\nDEPLACEMENT RAPIDE DANS LA MATIERE A ENLEVER\r\nBloc : N", 0), 0u)
        << t;
    const std::string fin = std::string("\r\nProfondeur : ") + c.profondeur + " mm\r\n" + c.queFaire +
                            "\r\nAucun programme n'est écrit : le codage s'est arrêté là, et aucune opération de la "
                            "phase n'est codée";
    ASSERT_GE(t.size(), fin.size());
    EXPECT_EQ(t.substr(t.size() - fin.size()), fin);
  }
}

// A contour under G42 (Ø10) whose run-on past the wall's end is 1.74 long before the lead-out
// turns square to the tool's side: the control would stop there ("Straight feed in concave corner
// cannot be reached by the tool without gouging"), so the coder refuses the operation, naming the
// lead-out's block, why and what to do. A run-on of 5.01, longer than the 5 the tool backs off the
// corner, is coded.
TEST_F(ControleCoupeCodage, AMoveTheControlsCompensationCannotReachRefusesTheOperation) {
  for (const double fin : {0.02174, 0.02501}) {
    SCOPED_TRACE(fin);
    Doc d;
    d.doc->Outils->Item(1)->Diametre = 10;
    auto& op = d.Operation(1, 1);
    op.Typoper = 15;
    op.Deport = -1;
    op.colTrajet->Clear();
    Record(*op.colTrajet, -2, 0, 0, 0);
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{{0, -0.00505}, {0, 0}, {0.02, 0}, {fin, 0}, {fin, -0.00505}})
      Record(*op.colTrajet, 0, x, y, -0.005);
    rt::MsgBoxRecorder boxes;
    const bool refuse = fin < 0.025;
    EXPECT_EQ(Coder(d.doc).empty(), refuse);
    if (!refuse) {
      EXPECT_EQ(boxes.Count(), 0u);
      continue;
    }
    ASSERT_EQ(boxes.Count(), 1u);
    const std::string& t = boxes.calls[0].text;
    const std::string tete = "OPERATION EU O1 NON CODEE\r\nLA COMMANDE NE PEUT SUIVRE LA CORRECTION DE RAYON\r\nBloc : N";
    EXPECT_EQ(t.rfind(tete, 0), 0u) << t;
    // The lead-out's block: X 21.74 less the origin's 10.
    EXPECT_NE(t.find(" Y-5.05\r\nCoin rentrant que l'outil ne peut atteindre"), std::string::npos) << t;
    EXPECT_NE(t.find("\r\nOutil D10 : allonger la garde d'accostage"), std::string::npos) << t;
  }
}

// A contour under G42 (Ø10) in a declared block whose top, Z 12 of the phase (10 in the program,
// less the origin's 2), stands above the safety Z 5. Programmed (phase frame): down at
// C (10, 50) to Z -5, the lead in along (1, -1) / √2 to A (20, 40), the walls (20, 0), (0, 0),
// (0, 40), the lead out along (1, 1) / √2 back into C. Cancelled there, the control would end the
// lead out one radius square to it, at C + 5 (1, -1) / √2 = (13.536, 46.464); a move on along the
// lead in turns it in the inside corner where the two leads' offsets cross, C - (0, 5 √2) =
// (10, 42.929), where the level went down. The retract rises first (modes 1 and 2), under the
// compensation, to over the block, Z 10, not the safety Z, then, where the square end stands in
// stock still uncut and the corner does not, that move (to A: X10 Y40) is written over the
// block, and only then G40; the rise, made from the corner, keeps out of the stock. Where the
// corner stands in uncut stock too, the move would gain nothing: the centre is left at the
// square end, in the stock still uncut, so that its rapid rise out of it, 5 deep, is the check's
// to refuse, naming that block. Where neither does, the rise is followed by G40 alone.
TEST_F(ControleCoupeCodage, TheRiseBeforeTheCancelGoesOverTheBlockAndTurnsTheCornerOnlyOutOfUncutStock) {
  auto pres = [](double x0, double y0, double x, double y) { return std::hypot(x0 - x, y0 - y) < 0.1; };
  struct Cas {
    const char* nom;
    int degagement;
    bool carre, coin;  // the square end, the corner in stock still uncut
    double x, y;                   // where the centre rises from, phase frame
    std::vector<std::string> fin;  // the operation's last blocks, from the lead out's end
    const char* refus = "";        // or the refusal's block
  } const cas[] = {
      {"square end in stock", 2, true, false, 10, 42.929, {"X0 Y50", "G0 Z10", "G0 X10 Y40", "G40"}},
      {"mode 1", 1, true, false, 10, 42.929, {"X0 Y50", "G0 Z10", "G0 X10 Y40", "G40"}},
      {"both in stock", 2, true, true, 13.536, 46.464, {}, " G0 Z10\r\nProfondeur : 5.000 mm\r\n"},
      {"neither in stock", 2, false, false, 13.536, 46.464, {"X0 Y50", "G0 Z10", "G40"}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    Doc d;
    d.doc->Outils->Item(1)->Diametre = 10;
    auto& op = d.Operation(1, 1);
    op.Typoper = 15;
    op.Deport = -1;
    op.Zsecu = 5;
    op.DegageZ = static_cast<std::int16_t>(c.degagement);
    op.colTrajet->Clear();
    Record(*op.colTrajet, -2, 0, 0, 0);
    Record(*op.colTrajet, 0, 0.010, 0.050, 0.005);
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{
             {0.010, 0.050}, {0.020, 0.040}, {0.020, 0}, {0, 0}, {0, 0.040}, {0.010, 0.050}})
      Record(*op.colTrajet, 0, x, y, -0.005);
    espion_->haut = 12;
    auto dedans = [&](double x, double y) {
      return (c.carre && pres(x, y, 13.536, 46.464)) || (c.coin && pres(x, y, 10, 42.929));
    };
    espion_->partRapide = [&](const nc::MouvementCN& m) -> std::optional<double> {
      return m.z1 < 0 && dedans(m.x1, m.y1) ? std::optional<double>(0.5) : std::nullopt;
    };
    espion_->rapideBrut = [&](const nc::MouvementCN& m) -> std::optional<double> {
      return m.z0 < 0 && dedans(m.x0, m.y0) ? std::optional<double>(-m.z0) : std::nullopt;
    };
    espion_->brutes.clear();
    rt::MsgBoxRecorder boxes;
    const std::string programme = Coder(d.doc);
    // The rise from the level, Z -5, to over the block, Z 12, straight up.
    int montees = 0;
    for (const auto& m : espion_->brutes)
      if (m.rapide && std::fabs(m.z0 + 5) < 1e-6 && std::fabs(m.z1 - 12) < 1e-6) {
        ++montees;
        EXPECT_NEAR(m.x0, c.x, 1e-3);
        EXPECT_NEAR(m.y0, c.y, 1e-3);
        EXPECT_NEAR(m.x1, c.x, 1e-3);
        EXPECT_NEAR(m.y1, c.y, 1e-3);
      }
    EXPECT_EQ(montees, 1);
    if (*c.refus) {
      EXPECT_EQ(programme, "");
      ASSERT_EQ(boxes.Count(), 1u);
      const std::string& t = boxes.calls[0].text;
      EXPECT_EQ(t.rfind("OPERATION EU O1 NON CODEE\r\nDEPLACEMENT RAPIDE DANS LA MATIERE A ENLEVER\r\nBloc : N", 0), 0u)
          << t;
      EXPECT_NE(t.find(c.refus), std::string::npos) << t;
      continue;
    }
    ASSERT_NE(programme, "");
    EXPECT_EQ(boxes.Count(), 0u);
    std::vector<std::string> blocs;
    for (const auto& l : rt::ReadLines(dir_ / "P1.iso")) blocs.push_back(l.substr(std::min(l.size(), l.find(' ') + 1)));
    const auto g40 = std::find(blocs.begin(), blocs.end(), "G40");
    ASSERT_NE(g40, blocs.end());
    const std::vector<std::string> fin(g40 + 1 - static_cast<long>(c.fin.size()), g40 + 1);
    EXPECT_EQ(fin, c.fin);
  }
  espion_->haut.reset();
  espion_->partRapide = nullptr;
  espion_->rapideBrut = nullptr;
}

// An operation whose toolpath computation failed (status -1) is not coded: the program is
// written without it, and a warning names it.
TEST_F(ControleCoupeCodage, FailedOperationIsLeftOutAndNamed) {
  Doc d;
  d.Operation(1, 1);
  d.Operation(2, 2).Etat = -1;
  rt::MsgBoxRecorder boxes;
  ASSERT_NE(Coder(d.doc), "");
  EXPECT_EQ(espion_->operations, (std::vector<std::string>{"O1"}));
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.calls[0].text,
            "OPERATIONS NON CODEES (TRAJECTOIRE EN ERREUR) :\r\nEU O2\r\nOuvrir chacune par « Modifier l'opération » et "
            "la valider : son calcul, refait, dit pourquoi il échoue");
  EXPECT_EQ(boxes.calls[0].title, "AVERTISSEMENT ARDEL");
  for (const auto& l : rt::ReadLines(dir_ / "P1.iso")) EXPECT_EQ(l.find("O2"), std::string::npos) << l;
}

// A turning phase is not the check's: nothing is recorded.
TEST_F(ControleCoupeCodage, TurningIsNotChecked) {
  Doc d;
  d.doc->Phases->Item(1)->TypePhase = "T";
  d.Operation(1, 1);
  rt::MsgBoxRecorder boxes;
  Coder(d.doc);
  EXPECT_TRUE(espion_->operations.empty());
}

}  // namespace
