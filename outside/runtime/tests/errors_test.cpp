#include <gtest/gtest.h>

#include <functional>
#include <new>

#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/msgbox_witness.h"

using namespace rt;

namespace {
int ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const RuntimeError& e) {
    return e.Number;
  }
  return 0;
}
}  // namespace

TEST(Errors, CheckedArithmeticRaisesTheRuntimeErrors) {
  struct Case {
    const char* what;
    std::function<void()> f;
    int error;
  };
  const std::vector<Case> cases = {
      {"1/0", [] { Div(1, 0); }, 11},
      {"0/0", [] { Div(0, 0); }, 6},
      {"1e308/1e-308", [] { Div(1e308, 1e-308); }, 6},
      {"sqrt(-1)", [] { Sqr(-1); }, 5},
      {"log(0)", [] { Log(0); }, 5},
      {"atn(1/0)", [] { AtnDiv(1, 0); }, 11},
      {"CInt(32767.5)", [] { CInt(32767.5); }, 6},
      {"CInt(-32768.6)", [] { CInt(-32768.6); }, 6},
      {"CLng(3e9)", [] { CLng(3e9); }, 6},
      {"null object", [] { std::shared_ptr<int> p; Obj(p); }, 91},
      {"checked NaN", [] { Checked(std::nan("")); }, 6},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.f), c.error) << c.what;
  EXPECT_EQ(RuntimeError(11).Description, "Division par zéro");
  EXPECT_EQ(RuntimeError(9).Description, "L'indice n'appartient pas à la sélection");
  EXPECT_EQ(RuntimeError(91).Description, "Variable objet ou variable de bloc With non définie");
}

TEST(Errors, IntegerConversionsRoundHalfToEvenAndFixTruncates) {
  const std::pair<double, int> cint[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2},
                                         {-2.5, -2}, {2.4999, 2}, {32767.4, 32767}, {-32768.4, -32768}};
  for (auto [v, r] : cint) EXPECT_EQ(CInt(v), r) << v;
  EXPECT_EQ(CLng(2147483647.4), 2147483647);
  EXPECT_EQ(Fix(-2.7), -2);
  EXPECT_EQ(Fix(2.7), 2);
  EXPECT_EQ(Int(-2.7), -3);
}

TEST(MsgBoxService, RecorderAnswersFromScriptThenWithDefault) {
  MsgBoxRecorder rec;
  rec.Answer(vbNo);
  EXPECT_EQ(MsgBox("SUPPRIMER ?", vbYesNo + vbQuestion, "ARDEL SW"), vbNo);
  EXPECT_EQ(MsgBox("SUPPRIMER ?", vbYesNo + vbQuestion + vbDefaultButton2, "ARDEL SW"), vbNo);
  EXPECT_EQ(MsgBox("SUPPRIMER ?", vbYesNo + vbQuestion, "ARDEL SW"), vbYes);
  EXPECT_EQ(MsgBox("Fichier non trouvé"), vbOK);
  ASSERT_EQ(rec.Count(), 4u);
  EXPECT_EQ(rec.calls[0].Icon(), vbQuestion);
  EXPECT_EQ(rec.calls[3].title, "");

  try {
    Div(1, 0);
  } catch (const RuntimeError& e) {
    ErrorBox("Décaler profil : erreur=3", e.Description);
  }
  EXPECT_EQ(rec.Last().text, "Décaler profil : erreur=3\r\nDivision par zéro");
  EXPECT_EQ(rec.Last().style, vbCritical);
  EXPECT_EQ(rec.Last().title, "ERREUR ARDEL");
}

TEST(MsgBoxService, RecorderRestoresPreviousHandler) {
  MsgBoxRecorder outer;
  {
    MsgBoxRecorder inner;
    MsgBox("a");
    EXPECT_EQ(inner.Count(), 1u);
  }
  MsgBox("b");
  ASSERT_EQ(outer.Count(), 1u);
  EXPECT_EQ(outer.Last().text, "b");
}

TEST(MsgBoxService, WitnessSeesTheBoxesOfItsLifeWhateverAnswersThem) {
  MsgBoxRecorder rec;
  MsgBox("avant");
  rec.Answer(vbNo);
  MsgBoxWitness outer;
  {
    MsgBoxWitness inner;
    // The handler still answers.
    EXPECT_EQ(MsgBox("SUPPRIMER ?", vbYesNo, "ARDEL SW"), vbNo);
    ASSERT_EQ(inner.calls.size(), 1u);
    EXPECT_EQ(inner.calls[0].title, "ARDEL SW");
  }
  MsgBox("apres");
  ASSERT_EQ(outer.calls.size(), 2u);
  EXPECT_EQ(outer.calls[0].text, "SUPPRIMER ?");
  EXPECT_EQ(outer.calls[1].text, "apres");
  EXPECT_EQ(rec.Count(), 3u);
}

namespace {
struct LibraryFailure {
  const char* text;
};
bool TranslateLibraryFailure(const std::exception_ptr& p, RuntimeError& out) {
  try {
    std::rethrow_exception(p);
  } catch (const LibraryFailure& f) {
    out = RuntimeError(errInternal, std::string("bibliothèque : ") + f.text);
    return true;
  } catch (...) {
    return false;
  }
}
RuntimeError Caught(const std::function<void()>& f) {
  try {
    f();
  } catch (...) {
    return CurrentError();
  }
  return RuntimeError(0, "");
}
}  // namespace

// What an error boundary reports for each kind of exception it may meet.
TEST(Errors, CurrentErrorNamesEveryExceptionAsARuntimeError) {
  AddErrorTranslator(&TranslateLibraryFailure);
  AddErrorTranslator(&TranslateLibraryFailure);  // once is enough
  struct Case {
    const char* what;
    std::function<void()> f;
    int number;
    std::string description;
  } cases[] = {
      {"runtime error", [] { Raise(53, "Fichier introuvable : a.txt"); }, 53, "Fichier introuvable : a.txt"},
      {"stoi", [] { (void)std::stoi("99999999999999999999"); }, 6, "Dépassement de capacité (stoi)"},
      {"memory", [] { throw std::bad_alloc(); }, 7, "Mémoire insuffisante"},
      {"logic", [] { throw std::logic_error("état"); }, 51, "Erreur interne (état)"},
      {"library", [] { throw LibraryFailure{"face"}; }, 51, "bibliothèque : face"},
      {"anything", [] { throw 3; }, 51, "Erreur interne"},
  };
  for (const auto& c : cases) {
    const RuntimeError e = Caught(c.f);
    EXPECT_EQ(e.Number, c.number) << c.what;
    EXPECT_EQ(e.Description, c.description) << c.what;
  }
}
