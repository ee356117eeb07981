// What every turning strategy shares: the error path and its message, the wire failure, the
// dispatch of the turning type codes and the replacement of earlier results.
#include <gtest/gtest.h>

#include <functional>

#include "toolpath/dispatch.h"
#include "toolpath/tests/turning_fixtures.h"

namespace {

using namespace turning_test;
using vektrajet::ClassTraj;

const char* const kIndex = "L'indice n'appartient pas à la sélection";

struct StepCase {
  const char* step;
  std::function<void(ClassTraj&, ModeleOperation&, const rt::Values&, ModeleOutil&)> call;
};

// A geometry without its marker values fails each strategy through the frame's error path:
// status -1 and the step text, CR LF and the error's description in a critical box.
TEST(TurningFrame, StepTextsAndMessageFormat) {
  const std::vector<StepCase> cases = {
      {"Tracé des passes d'ébauche",
       [](ClassTraj& t, ModeleOperation& op, const rt::Values& g, ModeleOutil& o) {
         t.TEbaucher(op, g, o);
       }},
      {"Tracé des passes de chariotage",
       [](ClassTraj& t, ModeleOperation& op, const rt::Values& g, ModeleOutil& o) {
         t.TCharioter(op, g, 0, o);
       }},
      {"Tracé des passes de dressage",
       [](ClassTraj& t, ModeleOperation& op, const rt::Values& g, ModeleOutil& o) {
         t.TDresser(op, g, 0, 0, o);
       }},
      {"Tracé de la trajectoire de tronçonnage",
       [](ClassTraj& t, ModeleOperation& op, const rt::Values& g, ModeleOutil& o) {
         t.TTronconner(op, g, 0, 0, o);
       }},
      {"Tracé des passes de filetage",
       [](ClassTraj& t, ModeleOperation& op, const rt::Values& g, ModeleOutil& o) {
         t.TFileter(op, g, o);
       }},
      {"Tracé de la trajectoire de mise en butée",
       [](ClassTraj& t, ModeleOperation& op, const rt::Values& g, ModeleOutil&) {
         t.TButee(op, g, 0);
       }},
      {"Tracé de la trajectoire de perçage",
       [](ClassTraj& t, ModeleOperation& op, const rt::Values& g, ModeleOutil& o) {
         op.Typoper = 142;
         t.TPercer(op, g, 0, o);
       }},
  };
  for (const StepCase& sc : cases) {
    SCOPED_TRACE(sc.step);
    rt::MsgBoxRecorder boxes;
    Case c;
    c.op->Passe = 1;
    ClassTraj traj;
    sc.call(traj, *c.op, rt::NewValues(), *c.out);
    EXPECT_EQ(c.op->Etat, -1);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, std::string(sc.step) + "\r\n" + kIndex);
    EXPECT_EQ(boxes.Last().style, rt::vbCritical);
    EXPECT_EQ(boxes.Last().title, "ERREUR ARDEL");
    EXPECT_FALSE(c.op->FilTrajet);
  }
}

// A profile whose last record is an arc with no end point cannot have its arcs split: the
// splitter reports it, and every strategy that splits its profile fails the operation (with
// the status left at 0 it would count as computed, with no toolpath at all).
TEST(TurningFrame, FailedArcSplitFailsEveryStrategyThatSplits) {
  using Call = std::function<void(ClassTraj&, ModeleOperation&, const rt::Values&, ModeleOutil&)>;
  const std::vector<std::pair<const char*, Call>> cases = {
      {"TEbaucher", [](ClassTraj& t, ModeleOperation& op, const rt::Values& g,
                       ModeleOutil& o) { t.TEbaucher(op, g, o); }},
      {"TFinir", [](ClassTraj& t, ModeleOperation& op, const rt::Values& g,
                    ModeleOutil& o) { t.TFinir(op, g, o); }},
      {"TPocherR", [](ClassTraj& t, ModeleOperation& op, const rt::Values& g,
                      ModeleOutil& o) { t.TPocherR(op, g, o); }},
      {"TPocherF", [](ClassTraj& t, ModeleOperation& op, const rt::Values& g,
                      ModeleOutil& o) { t.TPocherF(op, g, o); }},
      {"TDefoncerR", [](ClassTraj& t, ModeleOperation& op, const rt::Values& g,
                        ModeleOutil& o) { t.TDefoncerR(op, g, o); }},
      {"TDefoncerF", [](ClassTraj& t, ModeleOperation& op, const rt::Values& g,
                        ModeleOutil& o) { t.TDefoncerF(op, g, o); }},
      {"TDefoncer1", [](ClassTraj& t, ModeleOperation& op, const rt::Values& g,
                        ModeleOutil& o) { t.TDefoncer1(op, g, o); }},
      {"TFinirGR", [](ClassTraj& t, ModeleOperation& op, const rt::Values& g,
                      ModeleOutil& o) { t.TFinirGR(op, g, o); }},
      {"TFinirGF", [](ClassTraj& t, ModeleOperation& op, const rt::Values& g,
                      ModeleOutil& o) { t.TFinirGF(op, g, o); }},
  };
  for (const auto& [name, call] : cases) {
    SCOPED_TRACE(name);
    rt::MsgBoxRecorder boxes;
    Case c;
    c.op->Passe = 1;
    ClassTraj traj;
    call(traj, *c.op, Geom(112, 101, 0, {L(0.010, 0), A(1, 0.010, -0.010, 0.005, -0.010)}),
         *c.out);
    EXPECT_EQ(c.op->Etat, -1);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text.rfind("Ajoute les quadrans aux arcs\r\n", 0), 0u);
    EXPECT_FALSE(c.op->FilTrajet);
    EXPECT_EQ(c.op->colTrajet->Count(), 0);
  }
}

// A wire that cannot be built (a path that does not open with a marker): the builder shows
// its own box, the strategy then its step text and that the operation is not made.
TEST(TurningFrame, FailedWireShowsTheStepAndThatTheOperationIsNotMade) {
  rt::MsgBoxRecorder boxes;
  Case c;
  auto g = rt::NewValues();
  for (double v : {0.0, 0.01, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}) g->Add(v);
  ClassTraj().TButee(*c.op, g, 100);
  EXPECT_EQ(c.op->Etat, -1);
  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(boxes.calls[0].text.rfind("Création du Wire\r\n", 0), 0u);
  EXPECT_EQ(boxes.calls[1].text,
            "Tracé de la trajectoire de mise en butée\r\nLa trajectoire calculée n'a pu être convertie en fil : "
            "l'opération n'est pas traitée");
  EXPECT_EQ(c.op->colTrajet->Count(), 0);
  EXPECT_FALSE(c.op->FilTrajet);
}

// The type codes of the turning strategies reach them; codes without a strategy leave the
// prepared operation: status 0, empty values, and the toolpath objects it had.
TEST(TurningFrame, DispatchOfTheTurningCodes) {
  using vektrajet::Strategie;
  const std::vector<std::pair<int, Strategie>> table = {
      {100, Strategie::TButee},     {101, Strategie::TCharioter}, {102, Strategie::TDresser},
      {103, Strategie::TTronconner}, {104, Strategie::TPercer},   {105, Strategie::TPercer},
      {140, Strategie::TPercer},    {199, Strategie::TPercer},    {110, Strategie::TEbaucher},
      {111, Strategie::TFinir},     {112, Strategie::TPocherR},   {113, Strategie::TPocherF},
      {120, Strategie::TDefoncer1}, {121, Strategie::TDefoncerR}, {122, Strategie::TDefoncerF},
      {123, Strategie::TFinirGR},   {124, Strategie::TFinirGF},   {130, Strategie::TFileter},
      {106, Strategie::Aucune},     {109, Strategie::Aucune},     {114, Strategie::Aucune},
      {125, Strategie::Aucune},     {131, Strategie::Aucune},     {139, Strategie::Aucune},
  };
  for (const auto& [code, s] : table) EXPECT_EQ(vektrajet::StrategieDuType(code), s) << code;

  for (int code : {106, 119, 135}) {
    SCOPED_TRACE(code);
    Case c;
    c.op->Typoper = 101;
    c.op->GardeAccoste = 2;
    c.op->GardeDegage = 2;
    c.op->Passe = 1;
    const auto g = Geom(100, 101, 0, {L(0.020, 0), L(0.020, -0.030)});
    ClassTraj traj;
    vektrajet::ContexteCalcul ctx;
    vektrajet::PreparerOperation(*c.op);
    vektrajet::CalculerTrajet(traj, *c.op, g, *c.out, 0, ctx);
    ASSERT_TRUE(c.op->FilTrajet);
    ASSERT_GT(c.op->colTrajet->Count(), 0);
    const auto fil = c.op->FilTrajet, fil2 = c.op->FilTrajet2;
    c.op->Etat = -1;
    c.op->Typoper = static_cast<model::Integer>(code);
    vektrajet::PreparerOperation(*c.op);
    EXPECT_EQ(vektrajet::CalculerTrajet(traj, *c.op, g, *c.out, 0, ctx), Strategie::Aucune);
    EXPECT_EQ(c.op->Etat, 0);
    EXPECT_EQ(c.op->colTrajet->Count(), 0);
    EXPECT_EQ(c.op->colTrajet2->Count(), 0);
    EXPECT_EQ(c.op->FilTrajet, fil);
    EXPECT_EQ(c.op->FilTrajet2, fil2);
  }
}

// A second call replaces the values of the strategies that convert their paths.
TEST(TurningFrame, SecondCallReplacesTheValues) {
  Case c;
  c.op->GardeAccoste = 2;
  c.op->GardeDegage = 2;
  c.op->Passe = 1;
  const auto g = Geom(100, 101, 0, {L(0.020, 0), L(0.020, -0.030)});
  ClassTraj traj;
  traj.TCharioter(*c.op, g, 0, *c.out);
  const long n = c.op->colTrajet->Count();
  ASSERT_GT(n, 0);
  traj.TCharioter(*c.op, g, 0, *c.out);
  EXPECT_EQ(c.op->colTrajet->Count(), n);
  EXPECT_EQ(c.op->colTrajet2->Count(), n);
}

}  // namespace
