/*
 * Checks what VerifOperations says about a list of operations before it is accepted: an empty
 * string when they pass, otherwise the operation's name, the reason and the box to correct. Each
 * test builds a geometry of eight-value records with Rec and a list of operations with Liste,
 * makes the other values valid and leaves one wrong, so that the text returned belongs to one
 * check. The programs are of two kinds, "F" for milling and "T" for turning, with their own rules.
 * Where a check asks the user instead of refusing, a MsgBoxRecorder gives the answer and keeps the
 * question.
 */
#include <gtest/gtest.h>

#include <functional>

#include "gui/operation/OperationChecks.h"
#include "runtime/msgbox.h"

using namespace oper;

namespace {

// One 8-value record.
void Rec(rt::ValueCollection& g, std::initializer_list<double> v) {
  // Missing values are filled with zeros up to eight, which keeps the next record aligned. A list
  // longer than eight is not cut, and would shift the records after it.
  int n = 0;
  for (double x : v) g.Add(x), ++n;
  for (; n < 8; ++n) g.Add(0);
}

// Keeps the operations and the lines that point at them together. The lines hold raw pointers, so
// the list must outlive the call to VerifOperations. Each operation is allocated on its own, so
// the reference Ajoute returns stays good when more are added.
struct Liste {
  std::vector<std::shared_ptr<ModeleOperation>> ops;
  std::vector<LigneVerif> lignes;
  ModeleOperation& Ajoute(int t, double d, const char* nom = "Op") {
    ops.push_back(std::make_shared<ModeleOperation>());
    ops.back()->Typoper = t;
    ops.back()->NomOper = nom;
    // The second value is the tool's diameter in millimetres. The nose radius and the tool itself
    // start empty, and the tests that need them fill them in afterwards.
    lignes.push_back({ops.back().get(), d, 0, nullptr});
    // Fed as a milling operation must be (the feed's own check is its own test).
    ops.back()->Vf = 400;
    // Vf is already 400 here, so a test about the feed has to set its own value after this call.
    return *ops.back();
  }
};

}  // namespace

TEST(VerifOperations, ApproachHeightAgainstSafetyZ) {
  rt::ValueCollection g;
  Rec(g, {-2, 10, 1});
  Rec(g, {1, 0, 0, 0.010, 0.005});
  Liste l;
  auto& op = l.Ajoute(15, 10, "Contour");
  // The values besides GardeZ and Zsecu only satisfy the other milling checks. The profile's 0.010
  // and 0.005 are metres, which makes 15 mm, and with the clearance of 2 the approach is at 17,
  // above the safety height of 10.
  op.GardeZ = 2; op.Zsecu = 10; op.Passe = 1; op.GardeAccoste = 1; op.GardeDegage = 1; op.SurepXY = 0.1;
  EXPECT_EQ(VerifOperations(l.lignes, g, "F", 0, 0), "Contour\r\nZ sécurité doit être > Z approche\r\n(case 0 « Z de sécurité » de l'onglet OPERATION, case 1 « Garde d'approche en Z » de l'onglet OPERATION)");  // 2 + 15 > 10
  // Approche at 1 takes the operation out of this check, with the heights unchanged.
  op.Approche = 1;
  EXPECT_EQ(VerifOperations(l.lignes, g, "F", 0, 0), "");
  op.Approche = 0;
  g.Set(3, 6);  // kind 6: the height is not added, 2 + 10 > 10
  EXPECT_EQ(VerifOperations(l.lignes, g, "F", 0, 0), "Contour\r\nZ sécurité doit être > Z approche\r\n(case 0 « Z de sécurité » de l'onglet OPERATION, case 1 « Garde d'approche en Z » de l'onglet OPERATION)");
  // 12.5 lies above the 12 of kind 6 but below the 17 found earlier, so it passes only if the 5 mm
  // height is really left out.
  op.Zsecu = 12.5;
  EXPECT_EQ(VerifOperations(l.lignes, g, "F", 0, 0), "");
  // With the marker record alone there is no height to compare, and even a safety height of 0 is
  // accepted.
  rt::ValueCollection court;
  Rec(court, {-2, 10, 1});
  op.Zsecu = 0;
  EXPECT_EQ(VerifOperations(l.lignes, court, "F", 0, 0), "");
}

TEST(VerifOperations, MillingTable) {
  // Left empty so that neither the approach height nor a cylinder can cause a refusal.
  rt::ValueCollection g;
  struct Cas { int t; double passe, der; int acc; double garde; const char* attendu; };
  // A last pass of 0.5 is enough for type 20 when the pass depth is 0, and type 55 is not asked
  // for a depth. Accostage 2 frees types 16 and 44 from the approach clearance, which they are
  // refused for at 1, while type 12 is refused at 0.
  for (const Cas& c : {Cas{20, 0, 0, 0, 0, "P\r\nProfondeur de passe non définie\r\n(case 2 « Profondeur maxi des passes » de l'onglet OPERATION)"}, Cas{20, 0, 0.5, 0, 0, ""},
                       Cas{55, 0, 0, 0, 0, ""}, Cas{16, 1, 0, 2, 0, ""},
                       Cas{16, 1, 0, 1, 0, "P\r\nLa garde d'accostage doit être > 0\r\n(case A « Distance d'accostage du profil » de l'onglet OPERATION)"},
                       Cas{12, 1, 0, 0, 0, "P\r\nLa garde d'accostage doit être > 0\r\n(case A « Distance d'accostage du profil » de l'onglet OPERATION)"},
                       Cas{44, 1, 0, 1, 0, "P\r\nLa garde d'accostage doit être > 0\r\n(case A « Distance d'accostage du profil » de l'onglet OPERATION)"}, Cas{44, 1, 0, 2, 0, ""}}) {
    Liste l;
    auto& op = l.Ajoute(c.t, 10, "P");
    op.Passe = c.passe; op.DerPasse = c.der; op.Accostage = c.acc; op.GardeAccoste = c.garde;
    op.GardeDegage = 1; op.SurepXY = 0.5;
    EXPECT_EQ(VerifOperations(l.lignes, g, "F", 0, 0), c.attendu) << c.t << " " << c.acc;
  }
}

TEST(VerifOperations, DrillWiderThanTheHoleIsQuestioned) {
  rt::ValueCollection g;
  Rec(g, {-2, 30, 1});
  // Radius 0.005 m, so the hole is 10 mm wide and the 10.2 mm drill is too wide by 0.2.
  Rec(g, {2, 0, 0, 0, 0, 0.005});
  for (int reponse : {rt::vbYes, rt::vbNo}) {
    Liste l;
    auto& op = l.Ajoute(40, 10.2, "Perçage");
    op.NumCyl = 1;
    op.Zsecu = 100;
    rt::MsgBoxRecorder rec;
    rec.Answer(reponse);
    // Yes accepts the tool and the check goes on to its end. No gives a short refusal that carries
    // neither the operation's name nor a box.
    EXPECT_EQ(VerifOperations(l.lignes, g, "F", 0, 0), reponse == rt::vbYes ? "" : "CHANGER L'OUTIL");
    ASSERT_EQ(rec.Count(), 1u);
    EXPECT_EQ(rec.Last().text, "Perçage\r\nLE DIAMETRE DE L'OUTIL EST > DIAMETRE DU TROU\r\nAcceptez-vous cet outil ?");
    EXPECT_EQ(rec.Last().title, "ARDEL");
    // The second button, No, is the default, so pressing Enter without reading does not accept the
    // tool.
    EXPECT_EQ(rec.Last().style, rt::vbYesNo | rt::vbExclamation | rt::vbDefaultButton2);
  }
  Liste l;
  // A drill exactly as wide as the hole raises no question: the comparison is strict.
  auto& op = l.Ajoute(40, 10, "Perçage");
  op.NumCyl = 1;
  op.Zsecu = 100;
  rt::MsgBoxRecorder rec;
  EXPECT_EQ(VerifOperations(l.lignes, g, "F", 0, 0), "");
  EXPECT_EQ(rec.Count(), 0u);
}

TEST(VerifOperations, InsideRadiiBelowTheFinishingNose) {
  rt::ValueCollection g;
  // The arcs' lengths are in metres and the tool's nose radius in millimetres, so 0.0005 is 0.5
  // and falls below 0.8. The sign in the first value tells the direction of the arc, and only the
  // two records with -1 are counted.
  Rec(g, {-2, 110, 101});
  Rec(g, {-1, 0.010, 0, 0.0, 0, 0.0105, 0, 0.0});       // radius 0.0005: counts
  Rec(g, {-1, 0.020, 0, 0.0, 0, 0.0205, 0, 0.0});       // counts
  Rec(g, {1, 0.030, 0, 0.0, 0, 0.0305, 0, 0.0});        // turns away from the tool
  Liste l;
  auto& op = l.Ajoute(111, 0, "Finition");
  l.lignes[0].OutRbec = 0.8;
  op.Zsecu = 100;
  // A feed per turn is needed here, or the missing feed would be refused as well.
  op.Fz = 0.1;
  rt::MsgBoxRecorder rec;
  rec.Answer(rt::vbNo);
  EXPECT_EQ(VerifOperations(l.lignes, g, "T", 0, 0), "CHANGER L'OUTIL DE FINITION");
  ASSERT_EQ(rec.Count(), 1u);
  // The question starts with the number of radii found, so "2 " shows that the third arc was left
  // out.
  EXPECT_EQ(rec.Last().text.substr(0, 2), "2 ");
}

TEST(VerifOperations, ThreadingGetsItsGrooveFlag) {
  rt::ValueCollection g;
  Liste l;
  auto& op = l.Ajoute(130, 0, "Filetage");
  op.Profondeur = 20; op.GardeAccoste = 1; op.GardeDegage = 1; op.ProfFilet = 0.6; op.Pas = 1; op.NbPasse = 4;
  EXPECT_EQ(VerifOperations(l.lignes, g, "T", 0, 0), "");
  // The check also writes to the operation: on a thread that passes it sets UsineGorge. Callers
  // must therefore expect their operations to be changed.
  EXPECT_EQ(op.UsineGorge, 1);
  // A negative pitch is refused like a zero one, with the same text.
  for (double pas : {0.0, -1.5}) {
    op.Pas = pas;
    EXPECT_EQ(VerifOperations(l.lignes, g, "T", 0, 0),
              "Filetage\r\nLe pas du filet doit être > 0\r\n(case P « Pas du Filetage » de l'onglet OPERATION)")
        << pas;
  }
}

// A milling program feeds at Vf: an operation at 0 or below (coded at the definition's F1) is
// refused at OK, naming the box; any feed above 0 passes.
TEST(VerifOperations, MillingOperationWithoutFeedIsRefused) {
  rt::ValueCollection g;
  struct Cas {
    int type;
    double vf;
    // The feed is compared with 0 only, so 0.5 passes as well as 570. The rows cover contour, pass
    // and drilling types alike.
    bool refus;
  } cas[] = {{15, 0, true}, {15, -570, true}, {20, 0, true}, {40, -1, true}, {15, 570, false}, {40, 0.5, false}};
  for (const Cas& c : cas) {
    Liste l;
    auto& op = l.Ajoute(c.type, 10, "Op");
    // From here to SurepXY the values satisfy the checks on heights, passes and clearances, which
    // leaves Vf as the only possible reason.
    op.Zsecu = 100;
    op.Passe = 1;
    op.GardeAccoste = 1;
    op.GardeDegage = 1;
    op.SurepXY = 0.5;
    op.Vf = c.vf;
    const std::string r = VerifOperations(l.lignes, g, "F", 0, 0);
    if (c.refus) EXPECT_EQ(r, "Op\r\nL'avance doit être > 0\r\n(case « Vf  mm/min » de l'onglet TECHNOLOGIE)") << c.type << " " << c.vf;
    else EXPECT_EQ(r, "") << c.type << " " << c.vf;
  }
}

namespace {

// Turning programs feed per turn: a cutting operation without its feed per turn is refused at
// OK; a thread (its pitch) and the bar stop are not asked for one.
TEST(VerifOperations, TurningOperationWithoutFeedIsRefused) {
  rt::ValueCollection g;
  Rec(g, {-2, 110, 101});
  Rec(g, {0, 0.010, 0, 0.0, 0, 0, 0, 0});
  struct Cas {
    int type;
    double fz;
    // Type 100 is the row without a feed that is not asked for one. A thread at feed 0 is covered
    // by ThreadingGetsItsGrooveFlag, where it passes.
    bool refus;
  } cas[] = {{111, 0, true}, {111, 0.1, false}, {104, 0, true}, {100, 0, false}};
  for (const Cas& c : cas) {
    Liste l;
    auto& op = l.Ajoute(c.type, 0, "Op");
    op.Zsecu = 100;
    op.Fz = c.fz;
    rt::MsgBoxRecorder rec;
    // For the rows that must not be refused over the feed, only the word "avance" is ruled out
    // below, so another refusal may still come back for them.
    const std::string r = VerifOperations(l.lignes, g, "T", 0, 0);
    if (c.refus) EXPECT_EQ(r, "Op\r\nL'avance doit être > 0\r\n(case « fz mm/dent » de l'onglet TECHNOLOGIE)") << c.type;
    else EXPECT_EQ(r.find("avance"), std::string::npos) << c.type << " " << r;
  }
}

// A turning refusal about a value the user types names the box under its message: its number
// and the caption it carries for this type (field 0 is the total thickness of a longitudinal
// turning, the approach radius of a facing without stock, a clearance otherwise), or the letter
// or caption of a box beside the picture.
TEST(VerifOperations, TurningRefusalsNameTheirBox) {
  rt::ValueCollection sansProfil, profil;
  Rec(profil, {-2, 110, 101});
  Rec(profil, {0, 0.010, 0, 0.0, 0, 0, 0, 0});
  // The rows for type 104 store this tool's address through lambdas that capture by reference, so
  // it has to be declared before the table and live as long. Its two diameters, 3 and 8, are the
  // limits quoted in the messages.
  ModeleOutil centreur;
  centreur.diam2 = 3;
  centreur.Diametre = 8;
  struct Cas {
    int type;
    // Runs after the common values are set, so a row can override them, and it gets the line too
    // because some limits come from the tool.
    std::function<void(ModeleOperation&, LigneVerif&)> regle;
    bool avecProfil;
    double diamBrut;
    const char* refus;
  };
  const auto op = [](double passe, double accoste, double degage) {
    // Captures by value, since the returned function is called long after the arguments of op have
    // gone.
    return [=](ModeleOperation& o, LigneVerif&) { o.Passe = passe, o.GardeAccoste = accoste, o.GardeDegage = degage; };
  };
  // The rows stop at the box's caption and this is added at the end, which is why none of them
  // closes its quotation mark or bracket.
  const std::string onglet = " » de l'onglet OPERATION)";
  // Neighbouring rows differ by little to show what changes a caption. For type 102 with the same
  // values, box 0 is "Rayon d'approche" without stock and "Garde Radiale" with a stock diameter of
  // 40. For type 103 it is the presence of a profile that changes it. For type 110 with both
  // clearances at 0, one refusal names both boxes.
  const Cas cas[] = {
      {101, op(0, 2, 1), false, 0, "La profondeur de passe doit être > 0\r\n(case 2 « Profondeur de Passe"},
      {101, op(1, 0, 1), false, 0, "La surépaisseur radiale totale doit être > 0\r\n(case 0 « Epaisseur Totale"},
      {101, op(1, 2, 1), false, 0, "Le diamètre à charioter doit être > 0\r\n(case 3 « Diamètre à Charioter"},
      {101, [](ModeleOperation& o, LigneVerif&) { o.Passe = 1, o.GardeAccoste = 2, o.DerPasse = 30; }, false, 0,
       "La longueur à charioter doit être > 0\r\n(case 7 « Longueur à Charioter"},
      {102, op(1, 1, 0), false, 0, "La surépaisseur axiale totale doit être > 0\r\n(case 1 « Longueur Totale à usiner"},
      {102, op(1, 0, 1), false, 0, "Le rayon de début de dressage doit être > 0\r\n(case 0 « Rayon d'approche"},
      {102, op(1, 0, 1), false, 40, "Le rayon de début de dressage doit être > 0\r\n(case 0 « Garde Radiale"},
      {103, op(0, 0, 0), false, 0, "Le rayon de début de tronçonnage doit être > 0\r\n(case 0 « Rayon d'approche"},
      {103, op(0, 0, 0), true, 0, "Le rayon de début de tronçonnage doit être > 0\r\n(case 0 « Garde Radiale"},
      {104, [&](ModeleOperation& o, LigneVerif& l) { o.Diam = 2, l.outil = &centreur; }, false, 0,
       "Le diamètre de centrage doit être > 3\r\n(case 3 « Diamètre de Centrage"},
      {104, [&](ModeleOperation& o, LigneVerif& l) { o.Diam = 9, l.outil = &centreur; }, false, 0,
       "Le diamètre de centrage doit être <= 8\r\n(case 3 « Diamètre de Centrage"},
      {105, [](ModeleOperation& o, LigneVerif& l) { o.Diam = 8, l.OutDiam = 6; }, false, 0,
       "Le diamètre de pointage doit être <= 6\r\n(case 3 « Diamètre de Pointage"},
      {110, op(1, 0, 1), true, 40, "Les gardes axiales et radiales doivent être > 0\r\n(case 0 « Garde Radiale"},
      {110, op(1, 1, 0), true, 40, "Les gardes axiales et radiales doivent être > 0\r\n(case 1 « Garde Axiale"},
      {110, op(1, 0, 0), true, 40,
       "Les gardes axiales et radiales doivent être > 0\r\n(case 0 « Garde Radiale » de l'onglet OPERATION, case 1 « Garde Axiale"},
      {180, op(0, 1, 1), false, 0, "La longueur du taraudage doit être > 0\r\n(case 4 « Longueur du Taraudage"},
  };
  for (const Cas& c : cas) {
    Liste l;
    auto& o = l.Ajoute(c.type, 10, "Op");
    o.Zsecu = 100;
    o.Fz = 0.1;
    c.regle(o, l.lignes[0]);
    rt::MsgBoxRecorder rec;
    EXPECT_EQ(VerifOperations(l.lignes, c.avecProfil ? profil : sansProfil, "T", 0, c.diamBrut),
              std::string("Op\r\n") + c.refus + onglet)
        << c.type << " " << c.refus;
  }
}

// Threading asks for its values in the order of its checks; each refusal names its box, the
// thread's passes on its detail page.
TEST(VerifOperations, ThreadingRefusalsNameTheirBox) {
  rt::ValueCollection g;
  struct Cas {
    // A pointer to the member that the row sets to zero. Null stands for NbPasse, which is set
    // separately in the loop.
    double ModeleOperation::*champ;
    const char* refus;
  } cas[] = {
      {&ModeleOperation::Profondeur, "La longueur du filetage doit être > 0\r\n(case 4 « Longueur du Filetage » de l'onglet OPERATION)"},
      {&ModeleOperation::GardeAccoste, "La garde d'accostage doit être > 0\r\n(case 0 « Garde Radiale » de l'onglet OPERATION)"},
      {&ModeleOperation::GardeDegage, "La garde de dégagement doit être > 0\r\n(case 1 « Garde Axiale » de l'onglet OPERATION)"},
      {&ModeleOperation::ProfFilet, "La profondeur du filet doit être > 0\r\n(case 2 « Profondeur du Filet » de l'onglet OPERATION)"},
      {&ModeleOperation::Pas, "Le pas du filet doit être > 0\r\n(case P « Pas du Filetage » de l'onglet OPERATION)"},
      {nullptr, "Le nombre de passes doit être > 0\r\n(case « Nombre de Passes » des Détails Filetage de l'onglet OPERATION)"},
  };
  for (const Cas& c : cas) {
    Liste l;
    auto& op = l.Ajoute(130, 0, "Filetage");
    // A complete, acceptable thread; one value is then cleared, so the refusal can only come from
    // the check on that value.
    op.Profondeur = 20; op.GardeAccoste = 1; op.GardeDegage = 1; op.ProfFilet = 0.6; op.Pas = 1; op.NbPasse = 4;
    if (c.champ) op.*c.champ = 0;
    else op.NbPasse = 0;
    EXPECT_EQ(VerifOperations(l.lignes, g, "T", 0, 0), std::string("Filetage\r\n") + c.refus);
  }
}

}  // namespace

namespace {

// A thread on a diameter that no thread of the table covers (the Ø69 of a shaft; the metric
// table ends at M64) comes with no pitch, no clearances and no depth: the refusal says why and
// what to give, naming the diameter from the profile (radius 34.5 mm), under the check's own
// message on the clearance.
TEST(VerifOperations, AThreadWithoutAPitchSaysNoThreadOfTheTableCoversItsDiameter) {
  rt::ValueCollection g;
  // Item 10 is the second value of the second record, a radius in metres: 0.0345 x 2 x 1000 gives
  // the 69 of the message.
  for (int i = 1; i <= 16; ++i) g.Add(i == 10 ? 0.0345 : 0.0);
  rt::ValueCollection sans;
  const char* const suite =
      " : aucun pas n'est proposé, ni les gardes et la profondeur qui en découlent\r\nDonner le pas du filet (case P « "
      "Pas du Filetage »), la garde radiale (case 0), la garde axiale (case 1) et la profondeur du filet (case 2) de "
      "l'onglet OPERATION, ou ne pas fileter ce diamètre";
  // The same operation is checked with and without a profile. Without one there is no radius to
  // read, and the text says "ce diamètre" instead of a number.
  for (const auto& [geom, nom] : {std::pair<const rt::ValueCollection*, const char*>{&g, "le Ø69"}, {&sans, "ce diamètre"}}) {
    Liste l;
    auto& op = l.Ajoute(130, 0, "Filetage");
    // The pitch, both clearances and the thread's depth stay unset. The clearance is the first of
    // them to be refused and so gives the opening message, and the explanation follows it. With a
    // pitch of 1, as in the test on threading refusals, the same clearance message comes without
    // that addition.
    op.Profondeur = 20; op.NbPasse = 4;
    EXPECT_EQ(VerifOperations(l.lignes, *geom, "T", 0, 0),
              std::string("Filetage\r\nLa garde d'accostage doit être > 0\r\n(case 0 « Garde Radiale » de l'onglet "
                          "OPERATION)\r\nAucun filet de la table ne couvre ") +
                  nom + suite);
  }
}

}  // namespace
