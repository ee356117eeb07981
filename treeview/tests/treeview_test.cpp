// The machining tree view on the example document: the tree, the menu commands reaching their
// recorders, drag and drop written into the document, selection.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTreeWidgetItem>
#include <QWindow>
#include <filesystem>
#include <functional>
#include <map>
#include <unistd.h>

#include "cad/cad.h"
#include "host/SnapInInterfaces.h"
#include "model/modele.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "treeview/CorvaneTreeView.h"

namespace fs = std::filesystem;
using treeview::CorvaneTreeView;

namespace {

struct Call {
  std::string op;
  long index;
};
std::vector<Call> g_calls;

struct Recorder : host::Creatable, host::_SnapInOper, host::_SnapInOutil, host::_SnapInMip {
  void Test() override {}
  void Taro(const host::ObjectRef&) override {}
#define REC(name) \
  void name(const host::AppRef&, const host::AddInsRef&, long i) override { g_calls.push_back({#name, i}); }
  REC(ModifierOper) REC(SimulerOper) REC(ModifierEntus) REC(SupprimerEU) REC(SimulerEntus)
  REC(AppliquerEntus) REC(RecalculerEntus) REC(ChangerOrig) REC(VoirTrajet)
  REC(ModifierOutil) REC(CopierOutil) REC(SupprimerOutil) REC(SimulerOutil)
  REC(OrigineCour) REC(IndexerOrigine) REC(SupprimerOrigine)
#undef REC
  void RecalculerTout(const host::AppRef&, const host::AddInsRef&) override { g_calls.push_back({"RecalculerTout", 0}); }
};

void RegisterRecorders() {
  for (const auto* ids : {&host::kSnapInOper, &host::kSnapInOutil, &host::kSnapInMip}) {
    host::ClassEntry e;
    e.clsid = ids->clsid;
    e.progid = ids->progid;
    e.make = [] { return std::make_shared<Recorder>(); };
    host::RegisterClass(e);
  }
}

std::shared_ptr<ModeleDocument> Example() {
  auto d = std::make_shared<ModeleDocument>();
  d->Charger(std::string(ARDEL_SOURCE_DIR) + "/examples/exemple.Vek");
  return d;
}

// The tree as lines "indent label data image".
std::vector<std::string> Dump(const CorvaneTreeView& t) {
  std::vector<std::string> out;
  std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* it, int depth) {
    out.push_back(std::string(depth * 2, ' ') + it->text(0).toStdString() + " | " +
                  std::to_string(CorvaneTreeView::Data(it)));
    for (int i = 0; i < it->childCount(); ++i) walk(it->child(i), depth + 1);
  };
  for (int i = 0; i < t.topLevelItemCount(); ++i) walk(t.topLevelItem(i), 0);
  return out;
}

class TreeTest : public ::testing::Test {
protected:
  void SetUp() override {
    g_calls.clear();
    RegisterRecorders();
    doc = Example();
    tree.Model(doc);
    tree.resize(400, 600);
  }
  void TearDown() override {
    treeview::SetPopupRunner(nullptr);
    for (const auto* ids : {&host::kSnapInOper, &host::kSnapInOutil, &host::kSnapInMip})
      host::UnregisterClass(ids->clsid);
  }
  void Select(const std::string& text) {
    auto* it = tree.FindItemByText(text);
    ASSERT_TRUE(it) << text;
    tree.setCurrentItem(it);
  }
  // Drag the item labelled `from` onto the item labelled `to` through the named steps.
  void Drag(const std::string& from, const std::string& to) {
    auto* a = tree.FindItemByText(from);
    auto* b = tree.FindItemByText(to);
    ASSERT_TRUE(a && b) << from << " / " << to;
    tree.SetDragItem(a);
    tree.SetDropTarget(b);
    tree.DropItem();
  }
  std::shared_ptr<ModeleDocument> doc;
  CorvaneTreeView tree;
  rt::MsgBoxRecorder boxes;
};

const char* kPercage1 = "PERCAGE TROU D8.5 1     (G54)";
const char* kDebourrage3 = "DEBOURRAGE TROU D8.5 3     (G54)";

TEST_F(TreeTest, ExampleTreeExactly) {
  const std::vector<std::string> want = {
      "Fraisage dessus   (Phase 10) | 0",
      "  Origines | 1",
      "    G54 | 2",
      "  T1 - FRAISE 2T D10 | 1000001",
      "    CONTOURNAGE CONTOUR EXTERIEUR     (G54) | 2000001",
      "  T2 - FORET D8.5 | 1000002",
      "    PERCAGE TROU D8.5 1     (G54) | 2000003",
      "    PERCAGE TROU D8.5 2     (G54) | 2000004",
      "    DEBOURRAGE TROU D8.5 3     (G54) | 2000005",
      "    DEBOURRAGE TROU D8.5 4     (G54) | 2000006",
      "  T3 - FRAISE 3T D16 | 1000003",
      "    POCHE POCHE     (G54) | 2000002",
      "  T4 - TARAUD M10 | 1000004",
      "    TARAUDAGE TROU D8.5 1     (G54) | 2000007",
      "    TARAUDAGE TROU D8.5 2     (G54) | 2000008",
      "  Entités d'usinage | 3",
  };
  auto got = Dump(tree);
  ASSERT_GE(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << i;
  EXPECT_EQ(got[want.size()], "    CONTOUR EXTERIEUR | 3000001");
  EXPECT_EQ(got.back(), "    TROU D8.5 4 | 3000006");
  EXPECT_EQ(tree.CurrentOrigin(), 1);
}

TEST_F(TreeTest, PhasesCurrentOriginDocumentationAndAnimation) {
  auto d = std::make_shared<ModeleDocument>();
  for (int n : {5, 7, 9}) {
    auto p = std::make_shared<ModelePhase>();
    p->NumPhase = n;
    p->DesignPhase = "Ph" + std::to_string(n);
    d->Phases->Add(p);
  }
  d->NumPhaseCour = 7;
  auto t = std::make_shared<ModeleOutil>();
  t->NumPhase = 7;
  t->IdOutil = 4;
  t->NumOutil = 2;
  t->Designation = "X";
  d->Outils->Add(t);
  auto op = std::make_shared<ModeleOperation>();
  op->NumOutil = 4;
  op->IDOper = 9;
  op->NomOper = "OP";
  op->NomEU = "EU";
  op->NumOrigine = 77;  // no such origin: empty brackets
  d->Operations->Add(op);
  auto e = std::make_shared<ModeleEntite>();
  e->NumPhase = 7;
  e->IDEU = 1;
  e->NomEU = "E";
  d->Entites->Add(e);
  tree.Model(d);
  auto got = Dump(tree);
  EXPECT_EQ(got[0], "Ph7   (Phase 20) | 0");
  EXPECT_EQ(got[3], "    OP EU     () | 2000009");
  EXPECT_EQ(got.back(), "    E | 3000001");

  d->Phases->Item(2)->TypePhase = "P";
  tree.OnChange();
  got = Dump(tree);
  EXPECT_EQ(got, (std::vector<std::string>{"Ph7   (Phase 20) | 0", "  Origines | 1", "  T2 - X | 1000004",
                                            "    OP | 2000009"}));
  d->Phases->Item(2)->TypePhase = "";
  // An animation dialog open (the phase number negated): the root, origins, tools and
  // operations of the phase are still listed, the entities are not (their phase is compared
  // signed); closed, they come back.
  d->NumPhaseCour = -7;
  tree.OnChange();
  EXPECT_EQ(Dump(tree), (std::vector<std::string>{"Ph7   (Phase 20) | 0", "  Origines | 1", "  T2 - X | 1000004",
                                                   "    OP EU     () | 2000009", "  Entités d'usinage | 3"}));
  d->NumPhaseCour = 7;
  tree.OnChange();
  EXPECT_EQ(Dump(tree).back(), "    E | 3000001");
}

// While an animation window is open the tree lists no entity, and a right click or a drag does
// nothing but bring that window to the front: no box, no menu, no selection, no drag.
TEST_F(TreeTest, AnimationOpenListsNoEntityAndBringsItsWindowForwardSilently) {
  QWidget animation;
  animation.setObjectName("DlgSimul");
  QWidget other;
  animation.show();
  other.show();
  other.activateWindow();
  QApplication::processEvents();
  ASSERT_NE(QApplication::activeWindow(), &animation);

  doc->NumPhaseCour = -doc->NumPhaseCour;
  tree.OnChange();
  const auto got = Dump(tree);
  ASSERT_EQ(got.size(), 16u);
  EXPECT_EQ(got[0], "Fraisage dessus   (Phase 10) | 0");
  EXPECT_EQ(got[2], "    G54 | 2");
  EXPECT_EQ(got[14], "    TARAUDAGE TROU D8.5 2     (G54) | 2000008");
  EXPECT_EQ(got[15], "  Entités d'usinage | 3");
  EXPECT_EQ(tree.topLevelItem(0)->child(tree.topLevelItem(0)->childCount() - 1)->childCount(), 0);

  int popups = 0;
  treeview::SetPopupRunner([&](const auto&, QPoint) { return ++popups, 0; });
  tree.setCurrentItem(tree.topLevelItem(0));
  const QPoint onTool = tree.visualItemRect(tree.FindItem(1000002)).center();
  tree.OnRButtonDown(onTool);
  QApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), &animation);
  other.activateWindow();
  QApplication::processEvents();
  ASSERT_NE(QApplication::activeWindow(), &animation);
  tree.OnBeginDrag(onTool);
  QApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), &animation);
  EXPECT_FALSE(tree.Dragging());
  EXPECT_EQ(popups, 0);
  EXPECT_EQ(tree.currentItem(), tree.topLevelItem(0));
  EXPECT_TRUE(boxes.calls.empty());
  EXPECT_TRUE(g_calls.empty());
}

// Every rebuild shows the document as it is now, and two trees keep their own records.
TEST_F(TreeTest, EveryRebuildReadsTheDocument) {
  doc->Outils->Item(1)->Designation = "NOUVEAU";
  tree.OnChange();
  EXPECT_TRUE(tree.FindItemByText("T1 - NOUVEAU"));
  doc->Outils->Item(1)->Designation = "ENCORE";
  tree.OnChange();
  EXPECT_TRUE(tree.FindItemByText("T1 - ENCORE"));
  CorvaneTreeView other;
  other.Model(std::make_shared<ModeleDocument>());
  EXPECT_EQ(tree.Records().size(), 8u + 4u + 1u + 6u);
  EXPECT_TRUE(other.Records().empty());
}

// Without a document nothing is read: the tree is drawn again from the records, root label and
// flags of the previous walk; before any walk it shows the root (no label) and its two folders.
TEST_F(TreeTest, WithoutADocumentTheRecordsOfThePreviousWalkAreDrawn) {
  ASSERT_FALSE(tree.Records().empty());
  const auto avant = Dump(tree);
  const std::string racine = tree.RootText();
  tree.Model(nullptr);
  EXPECT_EQ(tree.Records().size(), 8u + 4u + 1u + 6u);
  EXPECT_EQ(tree.RootText(), racine);
  EXPECT_EQ(Dump(tree), avant);
  tree.OnChange();
  EXPECT_EQ(Dump(tree), avant);
  tree.Model(doc);
  EXPECT_EQ(tree.Records().size(), 8u + 4u + 1u + 6u);
  CorvaneTreeView neuf;
  neuf.Model(nullptr);
  EXPECT_TRUE(neuf.Records().empty());
  EXPECT_EQ(Dump(neuf), (std::vector<std::string>{" | 0", "  Origines | 1", "  Entités d'usinage | 3"}));
}

TEST_F(TreeTest, EveryMenuEntryReachesItsOperation) {
  struct Case {
    std::string item;
    std::string entry;
    std::string op;
    long index;
  };
  // Positions in the example document: tools 1..4 in order; operations by IDOper position.
  const std::vector<Case> cases = {
      {"Fraisage dessus   (Phase 10)", "Recalculer toutes les trajectoires d'usinage", "RecalculerTout", 0},
      {"G54", "Indéxer autour de l'origine", "IndexerOrigine", 1},
      {"G54", "Rendre l'origine courante", "OrigineCour", 1},
      {"G54", "Supprimer l'origine", "SupprimerOrigine", 1},
      {"T2 - FORET D8.5", "Modifier l'outil", "ModifierOutil", 2},
      {"T2 - FORET D8.5", "Copier l'outil", "CopierOutil", 2},
      {"T2 - FORET D8.5", "Supprimer l'outil", "SupprimerOutil", 2},
      {"T2 - FORET D8.5", "Simuler les opérations", "SimulerOutil", 2},
      {"POCHE POCHE     (G54)", "Modifier l'opération", "ModifierOper", 2},
      {"POCHE POCHE     (G54)", "Simuler l'opération", "SimulerOper", 2},
      {"TROU D8.5 2", "Modifier l'entité d'usinage", "ModifierEntus", 4},
      {"TROU D8.5 2", "Changer l'Origine de l'entité d'usinage", "ChangerOrig", 4},
      {"TROU D8.5 2", "Appliquer l'entité d'usinage", "AppliquerEntus", 4},
      {"TROU D8.5 2", "Recalculer les trajectoirs d'usinage", "RecalculerEntus", 4},
      {"TROU D8.5 2", "Supprimer l'entité d'usinage", "SupprimerEU", 4},
      {"TROU D8.5 2", "Simuler l'entité d'usinage", "SimulerEntus", 4},
      {"T2 - FORET D8.5", "Optimiser les opérations", "", 0},
  };
  for (const auto& c : cases) {
    g_calls.clear();
    auto* it = tree.FindItemByText(c.item);
    ASSERT_TRUE(it) << c.item;
    tree.scrollToItem(it);
    std::vector<treeview::MenuEntry> shown;
    treeview::SetPopupRunner([&](const std::vector<treeview::MenuEntry>& m, QPoint) {
      shown = m;
      for (const auto& [id, text] : m)
        if (text == c.entry) return id;
      return 0;
    });
    const QRect r = tree.visualItemRect(it);
    tree.OnRButtonDown(QPoint(tree.viewport()->width() - 2, r.center().y()));  // whole row counts
    ASSERT_FALSE(shown.empty()) << c.item;
    EXPECT_EQ(tree.currentItem(), it);
    // Selecting an operation shows its toolpath first.
    std::erase_if(g_calls, [](const Call& k) { return k.op == "VoirTrajet"; });
    if (c.op.empty()) {
      EXPECT_TRUE(g_calls.empty()) << c.entry;
      continue;
    }
    ASSERT_EQ(g_calls.size(), 1u) << c.entry;
    EXPECT_EQ(g_calls[0].op, c.op);
    EXPECT_EQ(g_calls[0].index, c.index) << c.entry;
  }
  // Only the selection's complaint (no CAD document behind this tree).
  for (const auto& b : boxes.calls) EXPECT_EQ(b.text, "pas de modeldoc");
}

TEST_F(TreeTest, FoldersEmptyRowsToolWithoutOperationsAndUnregisteredClass) {
  int popups = 0;
  treeview::SetPopupRunner([&](const auto&, QPoint) { return ++popups, 0; });
  auto* folder = tree.FindItem(1);
  tree.OnRButtonDown(tree.visualItemRect(folder).center());
  EXPECT_EQ(tree.currentItem(), folder);
  tree.OnRButtonDown(QPoint(5, tree.viewport()->height() - 2));  // below the rows
  EXPECT_EQ(tree.currentItem(), folder);
  EXPECT_EQ(popups, 0);

  // A tool without operations: the message, no call.
  for (const auto& op : *doc->Operations)
    if (op->NumOutil == 3) op->NumOutil = 1;
  tree.OnChange();
  Select("T3 - FRAISE 3T D16");
  g_calls.clear();
  tree.OnCommand(treeview::ID_SIMULER_OUTIL);
  EXPECT_TRUE(g_calls.empty());
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text, "Simulation impossible: aucune opération");
  EXPECT_EQ(boxes.calls[0].style, rt::vbInformation);

  host::UnregisterClass(host::kSnapInOutil.clsid);
  tree.OnCommand(treeview::ID_MODIFIER_OUTIL);
  ASSERT_EQ(boxes.calls.size(), 2u);
  EXPECT_EQ(boxes.calls[1].title, "ARDEL");
  EXPECT_TRUE(g_calls.empty());
}

// The animations trap nothing: their failure comes back to the tree, which reports it and goes on.
TEST_F(TreeTest, AFailedAnimationIsReportedByTheTree) {
  struct Echoue : Recorder {
    void SimulerOutil(const host::AppRef&, const host::AddInsRef&, long) override {
      throw rt::RuntimeError(429, "Un composant ActiveX ne peut pas créer un objet");
    }
  };
  host::ClassEntry e;
  e.clsid = host::kSnapInOutil.clsid;
  e.progid = host::kSnapInOutil.progid;
  e.make = [] { return std::make_shared<Echoue>(); };
  host::RegisterClass(e);
  Select("T2 - FORET D8.5");
  tree.OnCommand(treeview::ID_SIMULER_OUTIL);
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text, "Commande de l'arbre\r\nUn composant ActiveX ne peut pas créer un objet");
  EXPECT_EQ(boxes.calls[0].style, rt::vbCritical);
}

TEST_F(TreeTest, DragOperationBeforeAnotherOfItsTool) {
  Drag(kDebourrage3, kPercage1);
  std::map<long, long> order;
  for (const auto& op : *doc->Operations) order[op->IDOper] = op->OrdreOutil;
  EXPECT_EQ(order[5], 1);
  EXPECT_EQ(order[3], 2);
  EXPECT_EQ(order[4], 3);
  EXPECT_EQ(order[6], 4);
  EXPECT_EQ(tree.currentItem()->text(0).toStdString(), kDebourrage3);
  // It survives saving, reading and a rebuild.
  const fs::path dir = fs::temp_directory_path() / ("treeview_" + std::to_string(getpid()) + "_drag");
  fs::create_directories(dir);
  doc->Sauver((dir / "d.Vek").string());
  auto again = std::make_shared<ModeleDocument>();
  again->Charger((dir / "d.Vek").string());
  fs::remove_all(dir);
  tree.Model(again);
  auto* t2 = tree.FindItem(1000002);
  EXPECT_EQ(CorvaneTreeView::Data(t2->child(0)), 2000005);
  EXPECT_EQ(CorvaneTreeView::Data(t2->child(3)), 2000006);
}

TEST_F(TreeTest, DragToolsAndRefusals) {
  Drag("T3 - FRAISE 3T D16", "T2 - FORET D8.5");
  std::map<long, long> order;
  for (const auto& t : *doc->Outils) order[t->IdOutil] = t->NumOrdre;
  EXPECT_EQ(order, (std::map<long, long>{{1, 1}, {2, 3}, {3, 2}, {4, 4}}));

  // T4 taps the holes T2 drills: moving it above would break their order.
  Drag("T4 - TARAUD M10", "T2 - FORET D8.5");
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text, "Reordonnancement d'opérations impossible");
  EXPECT_EQ(boxes.calls[0].title, "ARDEL");
  Drag("TARAUDAGE TROU D8.5 1     (G54)", "T2 - FORET D8.5");  // another family
  EXPECT_EQ(boxes.calls.size(), 2u);
  order.clear();
  for (const auto& t : *doc->Outils) order[t->IdOutil] = t->NumOrdre;
  EXPECT_EQ(order, (std::map<long, long>{{1, 1}, {2, 3}, {3, 2}, {4, 4}}));
  for (const auto& op : *doc->Operations) EXPECT_NE(op->NumOutil, 0);
  EXPECT_EQ(CorvaneTreeView::Data(tree.FindItem(1000004)->child(0)), 2000007);

  // An operation onto an entity beeps once and changes nothing.
  int beeps = 0;
  auto prev = rt::SetBeepHandler([&] { ++beeps; });
  Drag(kPercage1, "TROU D8.5 2");
  rt::SetBeepHandler(prev);
  EXPECT_EQ(beeps, 1);
  ASSERT_EQ(boxes.calls.size(), 3u);
  EXPECT_EQ(boxes.calls[2].text, "pas de modeldoc");  // the dragged operation selected again
  EXPECT_EQ(CorvaneTreeView::Data(tree.FindItem(1000002)->child(0)), 2000003);
  EXPECT_FALSE(tree.Dragging());
}

// A drag made with the mouse as the window delivers it: pressed on a tool, moved over the tree,
// released on another tool. The events go through the window, so they reach whatever holds the
// mouse. The drag ends with the release: T3 dropped on T1 goes just before it (T3, T1, T2, T4:
// no operation of the pocket's entity lies between); T4 dropped on T2 passes over T2,
// whose holes T4 taps: refused with the box, shown with the mouse let go. After each, the
// window answers a click: the button beside the tree is pressed, an item clicked is selected.
TEST_F(TreeTest, ADragWithTheMouseEndsOnTheReleaseAndLeavesTheMouseFree) {
  QWidget window;
  auto* arbre = new CorvaneTreeView;
  auto* bouton = new QPushButton("Bouton");
  auto* disposition = new QHBoxLayout(&window);
  disposition->addWidget(arbre);
  disposition->addWidget(bouton);
  window.resize(600, 500);
  arbre->Model(doc);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QWindow* fenetre = window.windowHandle();
  ASSERT_TRUE(fenetre);
  int clics = 0;
  QObject::connect(bouton, &QPushButton::clicked, [&] { ++clics; });
  // Where a widget's point stands in the window.
  auto dans = [&](QWidget* w, QPoint p) { return w->mapTo(&window, p); };
  auto centre = [&](const char* label) {
    QTreeWidgetItem* it = arbre->FindItemByText(label);
    EXPECT_TRUE(it) << label;
    return it ? dans(arbre->viewport(), arbre->visualItemRect(it).center()) : QPoint();
  };
  std::vector<QWidget*> saisies;  // who holds the mouse when a box comes
  rt::MsgBoxHandler avant = rt::SetMsgBoxHandler([&](const rt::MessageBoxCall& c) {
    saisies.push_back(QWidget::mouseGrabber());
    boxes.calls.push_back(c);
    return rt::vbOK;
  });
  auto glisser = [&](const char* de, const char* sur) {
    const QPoint a = centre(de), b = centre(sur);
    QTest::mousePress(fenetre, Qt::LeftButton, {}, a);
    for (int k = 1; k <= 8; ++k) QTest::mouseMove(fenetre, a + (b - a) * k / 8);
    QTest::mouseRelease(fenetre, Qt::LeftButton, {}, b);
  };
  auto ordre = [&] {
    std::map<long, long> o;
    for (const auto& t : *doc->Outils) o[t->IdOutil] = t->NumOrdre;
    return o;
  };
  auto repond = [&] {
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    const int avantClic = clics;
    QTest::mouseClick(fenetre, Qt::LeftButton, {}, dans(bouton, bouton->rect().center()));
    EXPECT_EQ(clics, avantClic + 1);
    const QPoint entite = centre("CONTOUR EXTERIEUR");
    QTest::mouseClick(fenetre, Qt::LeftButton, {}, entite);
    ASSERT_TRUE(arbre->currentItem());
    EXPECT_EQ(arbre->currentItem()->text(0).toStdString(), "CONTOUR EXTERIEUR");
  };

  glisser("T3 - FRAISE 3T D16", "T1 - FRAISE 2T D10");
  EXPECT_FALSE(arbre->Dragging());
  EXPECT_EQ(ordre(), (std::map<long, long>{{1, 2}, {2, 3}, {3, 1}, {4, 4}}));
  EXPECT_EQ(CorvaneTreeView::Data(arbre->topLevelItem(0)->child(1)), 1000003);
  EXPECT_TRUE(boxes.calls.empty());
  repond();

  boxes.calls.clear();
  glisser("T4 - TARAUD M10", "T2 - FORET D8.5");
  EXPECT_FALSE(arbre->Dragging());
  EXPECT_EQ(ordre(), (std::map<long, long>{{1, 2}, {2, 3}, {3, 1}, {4, 4}}));
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text, "Reordonnancement d'opérations impossible");
  EXPECT_EQ(boxes.calls[0].title, "ARDEL");
  EXPECT_EQ(saisies.back(), nullptr);
  repond();
  rt::SetMsgBoxHandler(avant);
}

// The same drag whose release never reaches the tree (the button let go over another program's
// window): the next move, made with no button held, ends it where it stands, as the release
// would have (the window hands a move with no button held only to a widget tracking the mouse:
// the tree's viewport tracks it while a drag runs). T3 pressed and moved onto T1 goes just before
// it (T3, T1, T2, T4), the mouse is let go and no longer tracked, and the release that comes at
// last changes nothing.
TEST_F(TreeTest, ADragWhoseReleaseIsLostEndsOnTheNextMove) {
  QWidget window;
  auto* arbre = new CorvaneTreeView;
  auto* disposition = new QHBoxLayout(&window);
  disposition->addWidget(arbre);
  window.resize(600, 500);
  arbre->Model(doc);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QWindow* fenetre = window.windowHandle();
  ASSERT_TRUE(fenetre);
  auto centre = [&](const char* label) {
    QTreeWidgetItem* it = arbre->FindItemByText(label);
    EXPECT_TRUE(it) << label;
    return it ? arbre->visualItemRect(it).center() : QPoint();
  };
  auto ordre = [&] {
    std::map<long, long> o;
    for (const auto& t : *doc->Outils) o[t->IdOutil] = t->NumOrdre;
    return o;
  };
  const QPoint a = centre("T3 - FRAISE 3T D16"), b = centre("T1 - FRAISE 2T D10");
  auto dansFenetre = [&](QPoint p) { return arbre->viewport()->mapTo(&window, p); };
  QTest::mousePress(fenetre, Qt::LeftButton, {}, dansFenetre(a));
  for (int k = 1; k <= 8; ++k) QTest::mouseMove(fenetre, dansFenetre(a + (b - a) * k / 8));
  ASSERT_TRUE(arbre->Dragging());
  const auto avant = ordre();
  // A move with no button held, as the window delivers it to whoever holds the mouse.
  QMouseEvent sansBouton(QEvent::MouseMove, QPointF(b), arbre->viewport()->mapToGlobal(QPointF(b)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(arbre->viewport(), &sansBouton);
  EXPECT_FALSE(arbre->Dragging());
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  EXPECT_FALSE(arbre->viewport()->hasMouseTracking());
  EXPECT_EQ(avant, (std::map<long, long>{{1, 1}, {2, 2}, {3, 3}, {4, 4}}));
  EXPECT_EQ(ordre(), (std::map<long, long>{{1, 2}, {2, 3}, {3, 1}, {4, 4}}));
  EXPECT_EQ(CorvaneTreeView::Data(arbre->topLevelItem(0)->child(1)), 1000003);
  EXPECT_TRUE(boxes.calls.empty());
  // The release the window gets at last changes nothing.
  QTest::mouseRelease(fenetre, Qt::LeftButton, {}, dansFenetre(b));
  EXPECT_FALSE(arbre->Dragging());
  EXPECT_EQ(ordre(), (std::map<long, long>{{1, 2}, {2, 3}, {3, 1}, {4, 4}}));
}

TEST_F(TreeTest, SelectingAnOperationShowsItsToolpath) {
  auto app = std::make_shared<cad::Application>();
  tree.Param2(app);
  Select("POCHE POCHE     (G54)");
  // Without an active document: the message, nothing drawn.
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text, "pas de modeldoc");
  EXPECT_EQ(boxes.calls[0].title, "CorvaneTreeView");
  EXPECT_TRUE(g_calls.empty());
}

TEST(TreeParam3, FirstAndThirdAssignmentsAreHandedOver) {
  std::vector<host::AppRef> got;
  treeview::SetParam3Sink([&](const host::AppRef& a) { got.push_back(a); });
  CorvaneTreeView t;
  // The alternation runs across the process: the tests before this one may have left it at
  // the second of a pair. A probe handed over is followed by one that is not; one that is not
  // handed over leaves the next pair to start.
  auto probe = std::make_shared<cad::Application>();
  t.Param3(probe);
  if (!got.empty()) t.Param3(probe);
  got.clear();
  auto a = std::make_shared<cad::Application>(), b = std::make_shared<cad::Application>(),
       c = std::make_shared<cad::Application>();
  t.Param3(a);
  t.Param3(b);
  t.Param3(c);
  treeview::SetParam3Sink(nullptr);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], a);
  EXPECT_EQ(got[1], c);
}

TEST(TreeEmpty, NoDocumentShowsTheEmptyTree) {
  rt::MsgBoxRecorder boxes;
  CorvaneTreeView t;
  t.OnChange();
  EXPECT_EQ(Dump(t), (std::vector<std::string>{" | 0", "  Origines | 1", "  Entités d'usinage | 3"}));
  t.OnCommand(treeview::ID_RECALCULER_TOUT);
  EXPECT_TRUE(boxes.calls.empty());
}

}  // namespace
