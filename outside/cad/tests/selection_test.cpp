// Selection by name and by entity, selection types and points, notifications, features.
#include "cad_test_util.h"

namespace {

using cadtest::Xf;

// Each test gets a new application holding one saved assembly with one plate and one coordinate
// system. The folder is declared first, so it outlives the application and the documents.
struct Selections : ::testing::Test {
  cadtest::TempDir dir;
  cad::Application app;
  std::shared_ptr<cad::AssemblyDoc> assembly;
  std::shared_ptr<cad::Component> comp;
  std::vector<std::string> events;

  void SetUp() override {
    const std::string part = dir / "Plaque.sldprt";
    ASSERT_EQ(cad::NewSamplePart(app, "Plaque")->SaveAs2(part, 0, false, true), 0);
    assembly = app.NewAssembly();
    comp = assembly->AddComponents({part}, Xf({1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}))[0];
    // Saving gives the assembly the title Montage, which names such as "Plaque-1@Montage" need.
    ASSERT_EQ(assembly->SaveAs2(dir / "Montage.sldasm", 0, false, true), 0);
    assembly->AddCoordinateSystem("Origine1", nullptr, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    // Connected last, so events is empty when a test starts and holds nothing from the setup.
    assembly->NewSelectionNotify.Connect([&] { events.push_back("selection"); });
    assembly->RegenPostNotify.Connect([&] { events.push_back("rebuild"); });
  }
  std::shared_ptr<cad::SelectionMgr> Sel() { return assembly->SelectionManager(); }
};

TEST_F(Selections, SelectByIdTable) {
  // The type is what the selection should report afterwards: 20 for a component, 61 for a
  // coordinate system, 0 when nothing is selected.
  struct Case {
    std::string name, kind;
    bool ok;
    int type;
  } cases[] = {
      {"Plaque-1@Montage", "COMPONENT", true, 20},
      {"plaque-1@MONTAGE", "COMPONENT", true, 20},   // names without regard to case
      {"Plaque-9@Montage", "COMPONENT", false, 0},   // unknown component
      {"Plaque-1@Autre", "COMPONENT", false, 0},     // another assembly
      {"Origine1", "COORDSYS", true, 61},
      {"Origine1@Montage", "COORDSYS", true, 61},
      {"Origine2", "COORDSYS", false, 0},
      {"Plaque-1@Montage", "BODYFEATURE", false, 0},  // unknown kind
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(assembly->SelectByID("Plaque-1@Montage", "COMPONENT", 0, 0, 0));  // something selected before
    EXPECT_EQ(assembly->SelectByID(c.name, c.kind, 0.01, 0.02, 0.03), c.ok) << c.name << " " << c.kind;
    // A name that isn't found still empties the selection: the component selected just before must
    // be gone, not kept.
    EXPECT_EQ(Sel()->GetSelectedObjectCount(), c.ok ? 1 : 0) << c.name;
    EXPECT_EQ(Sel()->GetSelectedObjectType2(1), c.type) << c.name;
    if (c.ok) {
      // The point is stored as given, whether or not it lies on the object.
      EXPECT_EQ(Sel()->GetSelectionPoint(1), (std::vector<double>{0.01, 0.02, 0.03}));
    }
  }
  ASSERT_TRUE(assembly->SelectByID("Plaque-1@Montage", "COMPONENT", 0, 0, 0));
  EXPECT_EQ(cad::Cast<cad::Component>(Sel()->GetSelectedObject3(1)), comp);
  // The wrong type raises error 13 instead of giving null, while an index past the end gives null
  // and type 0 without an error.
  EXPECT_EQ(cadtest::ErrorOf([&] { cad::Cast<cad::Face>(Sel()->GetSelectedObject3(1)); }), 13);
  EXPECT_EQ(Sel()->GetSelectedObject3(2), nullptr);
  EXPECT_EQ(Sel()->GetSelectedObjectType2(2), 0);
  ASSERT_TRUE(assembly->SelectByID("Origine1", "COORDSYS", 0, 0, 0));
  auto feat = cad::Cast<cad::Feature>(Sel()->GetSelectedObject3(1));
  EXPECT_EQ(feat->GetTypeName(), "CoordSys");
}

TEST_F(Selections, SelectAppendReplaceAndPoints) {
  auto body = comp->GetBody();
  auto f1 = body->GetFirstFace();
  auto f2 = f1->GetNextFace();
  auto f3 = f2->GetNextFace();
  // False replaces the selection, true adds to it. Entries are numbered from 1 in the order they
  // were added.
  EXPECT_TRUE(f1->Select(false));
  EXPECT_TRUE(f2->Select(true));
  EXPECT_TRUE(assembly->Pick(f3, {0.1, 0.2, 0.3}, true));
  ASSERT_EQ(Sel()->GetSelectedObjectCount(), 3);
  EXPECT_EQ(Sel()->GetSelectedObjectType2(3), 2);
  EXPECT_EQ(Sel()->GetSelectionPoint(3), (std::vector<double>{0.1, 0.2, 0.3}));
  auto picked = cad::Cast<cad::Face>(Sel()->GetSelectedObject3(2));
  // Faces are compared with IsSame, since two objects can stand for one face. The component comes
  // back with the face and tells which instance was picked.
  EXPECT_TRUE(picked->IsSame(f2));
  EXPECT_EQ(picked->GetComponent(), comp);
  // The same face again adds nothing; replacing leaves one.
  EXPECT_TRUE(body->GetFirstFace()->Select(true));
  // GetFirstFace was called afresh, so the match is made on the face and its instance, not on the
  // object f1.
  EXPECT_EQ(Sel()->GetSelectedObjectCount(), 3);
  EXPECT_TRUE(f2->DeSelect());
  // The result tells whether something was taken out, so a second call gives false.
  EXPECT_FALSE(f2->DeSelect());
  EXPECT_EQ(Sel()->GetSelectedObjectCount(), 2);
  EXPECT_TRUE(f3->Select(false));
  EXPECT_EQ(Sel()->GetSelectedObjectCount(), 1);
  auto edge = f3->GetFirstLoop()->GetEdges()[0];
  EXPECT_TRUE(edge->Select(true));
  // With the face first, the edge, its vertex and the component follow as entries 2, 3 and 4, with
  // types 1, 3 and 20.
  EXPECT_EQ(Sel()->GetSelectedObjectType2(2), 1);
  EXPECT_TRUE(edge->GetStartVertex()->Select(true));
  EXPECT_EQ(Sel()->GetSelectedObjectType2(3), 3);
  EXPECT_TRUE(comp->Select(true));
  EXPECT_EQ(Sel()->GetSelectedObjectType2(4), 20);
}

TEST_F(Selections, FacesOfAComponentOutliveAnAssemblyRebuildNotItsPart) {
  auto f = comp->GetBody()->GetFirstFace();
  // A quarter turn about z: the plate really moves, so the rebuild has something to take into
  // account.
  ASSERT_TRUE(comp->SetXform(Xf({0, 1, 0, -1, 0, 0, 0, 0, 1}, {0, 0, 0})));
  assembly->EditRebuild();
  EXPECT_TRUE(f->Select(false));  // the component moved; its part did not change
  auto part = std::dynamic_pointer_cast<cad::PartDoc>(comp->GetModelDoc());
  part->EditRebuild();
  // Rebuilding the part ends the faces obtained before it: using one raises error 91, and callers
  // must fetch it again from the body.
  EXPECT_EQ(cadtest::ErrorOf([&] { f->Select(false); }), 91);
  auto g = comp->GetBody()->GetFirstFace();
  ASSERT_TRUE(app.CloseDocument(assembly->Title()));
  // Closing the assembly ends faces reached through its components as well, even for a plain step
  // to the next face.
  EXPECT_EQ(cadtest::ErrorOf([&] { g->GetNextFace(); }), 91);
}

TEST_F(Selections, NotificationsInOrder) {
  auto f = comp->GetBody()->GetFirstFace();
  f->Select(false);                                         // selection
  f->Select(true);                                          // already there: none
  assembly->ClearSelection();                               // selection
  assembly->ClearSelection();                               // empty already: none
  assembly->SelectByID("Plaque-1@Montage", "COMPONENT", 0, 0, 0);  // selection
  assembly->SelectByID("Absent@Montage", "COMPONENT", 0, 0, 0);    // selection (emptied)
  assembly->EditRebuild();                                  // rebuild
  comp->Select(false);                                      // selection
  // Eight calls give six events, because the two that change nothing are silent. An added
  // notification for an unchanged selection would break this list.
  EXPECT_EQ(events, (std::vector<std::string>{"selection", "selection", "selection", "selection", "rebuild",
                                              "selection"}));
}

TEST_F(Selections, HideShowFixOnEverySelectedComponent) {
  auto second = assembly->AddComponents({comp->path_}, Xf({1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.2, 0, 0}))[0];
  comp->Select(false);
  second->Select(true);
  // Hiding, showing and fixing leave the selection in place, so the calls down to the deletion act
  // on the same two components without selecting them again.
  EXPECT_TRUE(assembly->HideComponent2());
  EXPECT_EQ(comp->Visible(), 0);
  EXPECT_EQ(second->Visible(), 0);
  assembly->ShowComponent();
  EXPECT_EQ(second->Visible(), 1);
  assembly->FixComponent();
  EXPECT_TRUE(comp->IsFixed() && second->IsFixed());
  EXPECT_TRUE(assembly->DeleteSelection(false));
  EXPECT_TRUE(assembly->GetActiveConfiguration()->GetRootComponent()->GetChildren().empty());
}

TEST_F(Selections, FeatureTreeOrder) {
  std::vector<std::pair<std::string, std::string>> tree;
  for (auto f = assembly->FirstFeature(); f; f = f->GetNextFeature()) tree.emplace_back(f->GetTypeName(), f->Name());
  const std::vector<std::pair<std::string, std::string>> want = {
      {"Plane", "Plan de face"}, {"Plane", "Plan de dessus"}, {"Plane", "Plan de droite"}, {"Origin", "Origine"},
      {"Reference", "Plaque-1"}, {"CoordSys", "Origine1"},    {"Mates", "Contraintes"}};
  EXPECT_EQ(tree, want);
  // The fifth feature: three planes and the origin come before the first component.
  auto ref = assembly->FirstFeature()->GetNextFeature()->GetNextFeature()->GetNextFeature()->GetNextFeature();
  EXPECT_EQ(cad::Cast<cad::Component>(ref->GetSpecificFeature()), comp);
  EXPECT_EQ(ref->GetFirstSubFeature(), nullptr);
  // Selecting the reference selects its component.
  EXPECT_TRUE(ref->Select(false));
  // Reported as a component (20), not as a feature, so code reading the selection needs no special
  // case for picks in the tree.
  EXPECT_EQ(Sel()->GetSelectedObjectType2(1), 20);
  auto part = std::dynamic_pointer_cast<cad::PartDoc>(comp->GetModelDoc());
  // The part's tree begins with the same four features, so its solid is fifth too, and last.
  auto solid = part->FirstFeature()->GetNextFeature()->GetNextFeature()->GetNextFeature()->GetNextFeature();
  ASSERT_TRUE(solid);
  EXPECT_EQ(solid->GetTypeName(), "Solid");
  EXPECT_EQ(solid->GetNextFeature(), nullptr);
}

TEST_F(Selections, EntityNamesInThePartAndThroughTheAssembly) {
  auto part = std::dynamic_pointer_cast<cad::PartDoc>(comp->GetModelDoc());
  auto f = part->body()->GetFirstFace();
  auto g = f->GetNextFace();
  EXPECT_TRUE(part->SetEntityName(f, "F1"));
  EXPECT_FALSE(part->SetEntityName(g, "F1"));  // taken
  EXPECT_FALSE(part->SetEntityName(g, ""));
  auto other = cad::NewSamplePart(app, "Arbre");
  EXPECT_FALSE(part->SetEntityName(other->body()->GetFirstFace(), "F9"));  // not this part's
  // Makes the next naming fail whatever the name. The same call then succeeds, so the refusal is
  // used up and leaves the name free.
  part->RefuseNextNames(1);
  EXPECT_FALSE(part->SetEntityName(g, "F2"));
  EXPECT_TRUE(part->SetEntityName(g, "F2"));
  EXPECT_EQ(part->GetEntityName(g), "F2");
  auto byName = cad::Cast<cad::Face>(part->GetEntityByName("F1", 2));
  ASSERT_TRUE(byName);
  EXPECT_TRUE(byName->IsSame(f));
  // The second argument filters by kind: F1 names a face (2), so a search among edges (1) finds
  // nothing.
  EXPECT_EQ(part->GetEntityByName("F1", 1), nullptr);
  // Through the component, the assembly gives the part's names.
  EXPECT_EQ(assembly->GetEntityName(comp->GetBody()->GetFirstFace()), "F1");
}

}  // namespace

namespace {

// Two instances of one part: the same edge or vertex of each is a selection of its own, as
// their faces are.
using cadtest::Xf;

TEST(SelectionsTwoInstances, EdgesAndVerticesOfEachInstanceAreApart) {
  cadtest::TempDir dir;
  cad::Application app;
  const std::string part = dir / "Plaque.sldprt";
  ASSERT_EQ(cad::NewSamplePart(app, "Plaque")->SaveAs2(part, 0, false, true), 0);
  auto assembly = app.NewAssembly();
  auto c1 = assembly->AddComponents({part}, Xf({1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}))[0];
  auto c2 = assembly->AddComponents({part}, Xf({1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.2, 0, 0}))[0];
  auto sel = assembly->SelectionManager();
  // Both walks take the same path through the same part, so e1 and e2 are one edge of the plate
  // and differ only by their component.
  auto e1 = c1->GetBody()->GetFirstFace()->GetFirstLoop()->GetEdges()[0];
  auto e2 = c2->GetBody()->GetFirstFace()->GetFirstLoop()->GetEdges()[0];
  ASSERT_TRUE(e1->Select(false));
  ASSERT_TRUE(e2->Select(true));
  ASSERT_TRUE(e1->GetStartVertex()->Select(true));
  ASSERT_TRUE(e2->GetStartVertex()->Select(true));
  // Two edges and two vertices; if the instance were ignored, the second of each would count as
  // already selected and leave 2.
  EXPECT_EQ(sel->GetSelectedObjectCount(), 4);
  // Taking out the second instance's edge leaves the first one's.
  EXPECT_TRUE(e2->DeSelect());
  ASSERT_EQ(sel->GetSelectedObjectCount(), 3);
  EXPECT_EQ(sel->GetSelectedObjectType2(1), 1);
  // The entry left in first place must belong to c1, which shows that DeSelect compared the
  // instance as well as the edge.
  EXPECT_EQ(cad::Cast<cad::Edge>(sel->GetSelectedObject3(1))->Context().component, c1);
}

}  // namespace
