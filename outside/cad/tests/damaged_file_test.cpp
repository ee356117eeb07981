// Damaged document files: each is refused whole with a message naming the file and the fault,
// never opened with parts of it missing, and never a crash (cycles, deep feature chains).
#include <Standard_DomainError.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shape.hxx>
#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "cad/cad_internal.h"
#include "cad_test_util.h"
#include "runtime/errors.h"

namespace {

namespace fs = std::filesystem;
using cadtest::Xf;

const std::vector<double> kIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1};

void Sql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(db);
}

// The example plate: a solid with 20 named faces, 11 features, a sketch under "Extrusion1" and
// two more at the top level (15 segments in all).
std::string CopyPlate(const cadtest::TempDir& dir, const std::string& name) {
  const std::string path = dir / name;
  fs::copy_file(fs::path(ARDEL_SOURCE_DIR) / "examples" / "Plaque.sldprt", path);
  return path;
}

struct Opened {
  std::shared_ptr<cad::ModelDoc> doc;
  int errors = 0;
  std::string last;
  size_t open = 0;  // documents the application still holds afterwards
};

Opened Open(const std::string& path, int type) {
  cad::Application app;
  Opened o;
  o.doc = app.OpenDoc3(path, type, false, false, false, true, o.errors);
  o.last = app.LastError();
  o.open = app.docs_.size();
  return o;
}

TEST(DamagedCadFile, PartsMissingAPieceAreRefusedNamingTheFault) {
  cadtest::TempDir dir;
  struct Case {
    const char* file;
    const char* sql;
    const char* fault;
  } cases[] = {
      {"sans_corps.sldprt", "DELETE FROM body", "corps absent"},
      // The plate carries its solid's checksum: a solid erased is caught by it first; without
      // the checksum, by the names left without a solid.
      {"corps_vide.sldprt", "UPDATE body SET shape = x''", "corps illisible (somme de contrôle)"},
      {"corps_vide_sans_somme.sldprt", "UPDATE body SET shape = x'', checksum = NULL",
       "corps absent (entités nommées sans solide)"},
      {"nom_loin.sldprt", "INSERT INTO names VALUES(2, 100000, 'Loin')", "nom d'entité illisible (Loin)"},
      {"sans_sous_fonctions.sldprt", "DROP TABLE subfeatures", "table subfeatures absente"},
      {"sans_parametres.sldprt", "DROP TABLE dimensions", "table dimensions absente"},
      {"indice_texte.sldprt", "UPDATE names SET idx = 'douze' WHERE rowid = 3", "nombre entier attendu (idx)"},
      {"type_texte.sldprt", "UPDATE sketch_segments SET type = 'abc' WHERE pos = 1", "nombre entier attendu (type)"},
      {"nom_binaire.sldprt", "UPDATE names SET name = x'00' WHERE rowid = 1", "texte attendu (name)"},
      {"points_tronques.sldprt", "UPDATE sketch_segments SET points = substr(points, 1, 13) WHERE pos = 0",
       "suite de nombres tronquée (points)"},
      {"parent_inconnu.sldprt", "UPDATE subfeatures SET parent = 'Nulle part'", "arbre de fonctions illisible (Esquisse1)"},
      {"grand_entier.sldprt", "UPDATE names SET kind = 4294967298 WHERE rowid = 2", "nombre hors limites (kind)"},
  };
  for (const Case& c : cases) {
    const std::string path = CopyPlate(dir, c.file);
    Sql(path, c.sql);
    const Opened o = Open(path, 1);
    EXPECT_EQ(o.doc, nullptr) << c.file;
    EXPECT_NE(o.errors, 0) << c.file;
    EXPECT_NE(o.last.find(c.file), std::string::npos) << o.last;
    EXPECT_NE(o.last.find(c.fault), std::string::npos) << o.last;
    EXPECT_EQ(o.open, 0u) << c.file;
  }
  // The sample itself opens whole: its solid, names and sketches.
  const Opened whole = Open(CopyPlate(dir, "entier.sldprt"), 1);
  auto part = std::dynamic_pointer_cast<cad::PartDoc>(whole.doc);
  ASSERT_TRUE(part) << whole.last;
  EXPECT_TRUE(part->topo_);
  EXPECT_EQ(part->names_.size(), 20u);
  size_t segments = 0;
  for (const auto& f : part->features_) {
    for (auto s = f; s; s = s->GetFirstSubFeature())
      if (auto k = std::dynamic_pointer_cast<cad::Sketch>(s->specific_)) segments += k->segments_.size();
  }
  EXPECT_EQ(segments, 15u);
}

// A part whose body never existed (a new part saved at once) still opens: only names without
// a solid are a fault.
TEST(DamagedCadFile, APartSavedWithoutASolidStillOpens) {
  cadtest::TempDir dir;
  const std::string path = dir / "Vide.sldprt";
  {
    cad::Application app;
    ASSERT_EQ(app.NewPart()->SaveAs2(path, 0, false, true), 0);
  }
  const Opened o = Open(path, 1);
  auto part = std::dynamic_pointer_cast<cad::PartDoc>(o.doc);
  ASSERT_TRUE(part) << o.last;
  EXPECT_FALSE(part->topo_);
}

// Assemblies: a component placed by values that are no placement, and assemblies that hold
// themselves, directly or through another.
TEST(DamagedCadFile, AssembliesWithBadPlacementsOrCyclesAreRefused) {
  cadtest::TempDir dir;
  const std::string plate = CopyPlate(dir, "Plaque.sldprt");
  const std::string a = dir / "A.sldasm", b = dir / "B.sldasm";
  {
    cad::Application app;
    auto asmB = app.NewAssembly();
    asmB->AddComponents({plate}, Xf(kIdentity, {0, 0, 0}));
    ASSERT_EQ(asmB->SaveAs2(b, 0, false, true), 0);
    auto asmA = app.NewAssembly();
    asmA->AddComponents({b}, Xf(kIdentity, {0.1, 0, 0}));
    ASSERT_EQ(asmA->SaveAs2(a, 0, false, true), 0);
  }
  auto variant = [&](const std::string& name, const std::string& sql) {
    const std::string p = dir / name;
    fs::copy_file(b, p);
    Sql(p, sql);
    return p;
  };
  // Placements: 16 doubles as a blob (0.5 rotates nothing into a unit frame).
  const std::string nan = "x'" + std::string(16 * 16, 'F') + "'";
  std::string zeros = "zeroblob(128)";
  std::string halves = "x'";
  for (int i = 0; i < 16; ++i) halves += i == 12 ? "000000000000F03F" : "000000000000E03F";  // 0.5, scale 1
  halves += "'";
  struct Case {
    std::string file;
    int type;
    std::string fault;
  } cases[] = {
      {variant("nan.sldasm", "UPDATE components SET xform = " + nan), 2, "position de composant illisible (Plaque-1)"},
      {variant("zeros.sldasm", "UPDATE components SET xform = " + zeros), 2, "position de composant illisible (Plaque-1)"},
      {variant("demis.sldasm", "UPDATE components SET xform = " + halves), 2, "position de composant illisible (Plaque-1)"},
      {variant("courte.sldasm", "UPDATE components SET xform = substr(xform, 1, 124)"), 2, "tronquée (xform)"},
      {variant("soi.sldasm", "UPDATE components SET path = 'soi.sldasm'"), 2,
       "assemblage circulaire : " + std::string(dir / "soi.sldasm") + " → " + std::string(dir / "soi.sldasm")},
  };
  for (const Case& c : cases) {
    const Opened o = Open(c.file, c.type);
    EXPECT_EQ(o.doc, nullptr) << c.file;
    EXPECT_NE(o.errors, 0) << c.file;
    EXPECT_NE(o.last.find(std::string(c.file)), std::string::npos) << o.last;
    EXPECT_NE(o.last.find(c.fault), std::string::npos) << o.last;
    EXPECT_EQ(o.open, 0u) << c.file;  // the parts read for it went too
  }
  // A → B → A, opened from either end: the chain as it was met.
  Sql(b, "UPDATE components SET path = 'A.sldasm'");
  const std::string wa = std::string(a), wb = std::string(b);
  const Opened fromA = Open(a, 2);
  EXPECT_EQ(fromA.doc, nullptr);
  EXPECT_NE(fromA.last.find("assemblage circulaire : " + wa + " → " + wb + " → " + wa), std::string::npos) << fromA.last;
  EXPECT_EQ(fromA.open, 0u);
  const Opened fromB = Open(b, 2);
  EXPECT_EQ(fromB.doc, nullptr);
  EXPECT_NE(fromB.last.find("assemblage circulaire : " + wb + " → " + wa + " → " + wb), std::string::npos) << fromB.last;
}

// Placing an assembly in itself, or in an assembly it holds, is refused: the file would hold a
// cycle and never open again.
TEST(DamagedCadFile, AnAssemblyIsNotPlacedInItself) {
  cadtest::TempDir dir;
  const std::string plate = CopyPlate(dir, "Plaque.sldprt");
  const std::string a = dir / "A.sldasm", b = dir / "B.sldasm";
  cad::Application app;
  auto asmA = app.NewAssembly();
  asmA->AddComponents({plate}, Xf(kIdentity, {0, 0, 0}));
  ASSERT_EQ(asmA->SaveAs2(a, 0, false, true), 0);
  auto asmB = app.NewAssembly();
  ASSERT_EQ(asmB->AddComponents({a}, Xf(kIdentity, {0, 0, 0})).size(), 1u);
  ASSERT_EQ(asmB->SaveAs2(b, 0, false, true), 0);
  for (const std::string& inner : {a, b}) {
    const auto added = asmA->AddComponents({inner}, Xf(kIdentity, {0, 0, 0}));
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0], nullptr) << inner;
    EXPECT_NE(app.LastError().find("assemblage circulaire : " + std::string(inner) + " contient " + std::string(a)),
              std::string::npos) << app.LastError();
  }
  EXPECT_EQ(asmA->AllComponents().size(), 1u);
  ASSERT_TRUE(asmA->Save2(true));
  cad::Application again;
  int errors = 0;
  EXPECT_TRUE(again.OpenDoc3(a, 2, false, false, false, true, errors)) << again.LastError();
}

// 20,000 sub-features each under the one before: read (each row finds its parent at once),
// saved and read again, then released, all without recursion through the chain.
TEST(DamagedCadFile, ADeepChainOfSubFeaturesLoadsSavesAndCloses) {
  cadtest::TempDir dir;
  const std::string path = CopyPlate(dir, "Chaine.sldprt");
  constexpr int kDepth = 20000;
  Sql(path, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kDepth) +
                ") INSERT INTO subfeatures SELECT 100 + i, CASE i WHEN 1 THEN 'Perçage2' ELSE 'F' || (i - 1) END, "
                "'F' || i, 'Chaine' FROM n");
  auto depth = [](const std::shared_ptr<cad::ModelDoc>& d) {
    for (const auto& f : d->features_) {
      if (f->Name() != "Perçage2") continue;
      int n = 0;
      std::string last;
      for (auto s = f->GetFirstSubFeature(); s; s = s->GetFirstSubFeature(), ++n) last = s->Name();
      return std::make_pair(n, last);
    }
    return std::make_pair(-1, std::string());
  };
  {
    cad::Application app;
    int errors = 0;
    auto d = app.OpenDoc3(path, 1, false, false, false, true, errors);
    ASSERT_TRUE(d) << app.LastError();
    EXPECT_EQ(depth(d), std::make_pair(kDepth, std::string("F20000")));
    ASSERT_EQ(d->SaveAs2(dir / "Chaine2.sldprt", 0, false, true), 0);
  }
  cad::Application app;
  int errors = 0;
  auto d = app.OpenDoc3(dir / "Chaine2.sldprt", 1, false, false, false, true, errors);
  ASSERT_TRUE(d) << app.LastError();
  EXPECT_EQ(depth(d), std::make_pair(kDepth, std::string("F20000")));
  EXPECT_TRUE(app.CloseDocument(dir / "Chaine2.sldprt"));
}

// Open CASCADE's failures reach the error boundaries as run-time errors naming the failure.
TEST(DamagedCadFile, OpenCascadeFailuresBecomeRunTimeErrors) {
  cad::Application app;  // registers the translation
  auto caught = [](const std::function<void()>& f) {
    try {
      f();
    } catch (...) {
      return rt::CurrentError();
    }
    return rt::RuntimeError(0, "");
  };
  const rt::RuntimeError e = caught([] { throw Standard_DomainError("rayon négatif"); });
  EXPECT_EQ(e.Number, 51);
  EXPECT_EQ(e.Description, "Erreur interne (Standard_DomainError : rayon négatif)");
  EXPECT_EQ(caught([] { throw Standard_Failure(); }).Description, "Erreur interne (Standard_Failure)");
}

}  // namespace

namespace {

std::string BodyBlob(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT shape FROM body", -1, &st, nullptr);
  std::string b;
  if (sqlite3_step(st) == SQLITE_ROW)
    b.assign(static_cast<const char*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0));
  sqlite3_finalize(st);
  sqlite3_close(db);
  return b;
}

void SetBodyBlob(const std::string& path, const std::string& b) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "UPDATE body SET shape = ?", -1, &st, nullptr);
  sqlite3_bind_blob(st, 1, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
  EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
  sqlite3_finalize(st);
  sqlite3_close(db);
}

}  // namespace

namespace {
void WriteTheOldWay(const std::string& path, const std::string& blob);
}  // namespace

// One flipped bit in a part's stored solid is refused before the solid is read: the format takes
// a sub-shape's orientation (0 to 3) from one byte with no check, and a value outside its range
// cannot be looked at. A part saved now carries the checksum of its solid.
TEST(DamagedCadFile, FlippedBitInTheStoredSolidIsRefused) {
  cadtest::TempDir dir;
  const std::string saved = dir / "Sauvee.sldprt";
  {
    cad::Application app;
    int errors = 0;
    auto d = app.OpenDoc3(CopyPlate(dir, "Plaque.sldprt"), 1, false, false, false, true, errors);
    ASSERT_TRUE(d);
    ASSERT_EQ(d->SaveAs2(saved, 0, false, true), 0);
  }
  const std::string blob = BodyBlob(saved);
  ASSERT_GT(blob.size(), 100u);
  // The layout this test relies on: the last sub-shape reference of the solid, the '*' that ends
  // the list, then the solid's own reference (an orientation byte and two whole numbers).
  ASSERT_EQ(blob[blob.size() - 10], '*');
  ASSERT_LE(static_cast<unsigned char>(blob[blob.size() - 19]), 3);
  ASSERT_LE(static_cast<unsigned char>(blob[blob.size() - 9]), 3);
  EXPECT_TRUE(Open(saved, 1).doc) << Open(saved, 1).last;
  for (size_t back : {19, 9}) {
    for (unsigned char bit : {4, 8, 128}) {
      const std::string path = dir / ("bit_" + std::to_string(back) + "_" + std::to_string(bit) + ".sldprt");
      fs::copy_file(saved, path);
      std::string b = blob;
      b[b.size() - back] = static_cast<char>(b[b.size() - back] ^ bit);
      SetBodyBlob(path, b);
      const Opened o = Open(path, 1);
      EXPECT_EQ(o.doc, nullptr) << back << " " << int(bit);
      // The checksum refuses it first, before the walk of the bytes.
      EXPECT_NE(o.last.find("corps illisible (somme de contrôle)"), std::string::npos) << o.last;
    }
  }
}

// A byte of the solid's geometry changed: the plate's first plane placed elsewhere, a value in
// its range that the walk of the bytes cannot tell from a sound one and Open CASCADE reads as
// well. Only the checksum of a part saved now tells: the file is refused by it, naming the file;
// the same byte in a file written before the checksum opens.
TEST(DamagedCadFile, ChangedGeometryByteIsRefusedByTheChecksum) {
  cadtest::TempDir dir;
  const std::string saved = dir / "Sauvee.sldprt";
  {
    cad::Application app;
    int errors = 0;
    auto d = app.OpenDoc3(CopyPlate(dir, "Plaque.sldprt"), 1, false, false, false, true, errors);
    ASSERT_TRUE(d);
    ASSERT_EQ(d->SaveAs2(saved, 0, false, true), 0);
  }
  const std::string blob = BodyBlob(saved);
  // The surfaces' table: "Surfaces <count>\n", then the first surface, a plane (type 1) given
  // by twelve doubles, its location first. The sixth byte of the location's x, a bit of its
  // mantissa, changed.
  const size_t table = blob.find("Surfaces ");
  ASSERT_NE(table, std::string::npos);
  const size_t plan = blob.find('\n', table) + 1;
  ASSERT_EQ(blob[plan], 1);
  std::string damaged = blob;
  damaged[plan + 1 + 6] = static_cast<char>(damaged[plan + 1 + 6] ^ 1);
  double avant = 0, apres = 0;
  std::memcpy(&avant, blob.data() + plan + 1, sizeof avant);
  std::memcpy(&apres, damaged.data() + plan + 1, sizeof apres);
  ASSERT_NE(avant, apres);
  EXPECT_TRUE(std::isfinite(apres));
  // The walk of the bytes sees nothing, and Open CASCADE reads it.
  EXPECT_EQ(cad::CheckSolidBlob(damaged), "");
  TopoDS_Shape s;
  EXPECT_TRUE(cad::BlobToShape(damaged, s));

  const std::string path = dir / "Plan.sldprt";
  fs::copy_file(saved, path);
  SetBodyBlob(path, damaged);
  const Opened o = Open(path, 1);
  EXPECT_EQ(o.doc, nullptr);
  EXPECT_NE(o.errors, 0);
  EXPECT_NE(o.last.find(std::string(path)), std::string::npos) << o.last;
  EXPECT_NE(o.last.find("corps illisible (somme de contrôle)"), std::string::npos) << o.last;
  EXPECT_EQ(o.open, 0u);

  const std::string old = dir / "Ancien.sldprt";
  fs::copy_file(saved, old);
  WriteTheOldWay(old, damaged);
  EXPECT_TRUE(Open(old, 1).doc) << Open(old, 1).last;
}

namespace {

// Rewrites a part file as files were written before the solid's checksum: a body table with the
// solid alone.
void WriteTheOldWay(const std::string& path, const std::string& blob) {
  Sql(path, "DROP TABLE body; CREATE TABLE body(shape BLOB)");
  Sql(path, "INSERT INTO body(shape) VALUES(x'00')");
  SetBodyBlob(path, blob);
}

// Every shape type and orientation met in a solid, read back through Open CASCADE.
void CheckEnumerations(const TopoDS_Shape& s, int& shapes) {
  ++shapes;
  EXPECT_LE(static_cast<int>(s.Orientation()), 3);
  EXPECT_LE(static_cast<int>(s.ShapeType()), 7);
  for (TopoDS_Iterator it(s, false, false); it.More(); it.Next()) CheckEnumerations(it.Value(), shapes);
}

}  // namespace

// A file written before the checksum existed has nothing but the solid's own layout to go by: an
// enumerated byte out of its range anywhere in the solid (a face's orientation in its shell, the
// shell's in the solid, the solid's in its compound, a shape's type) is refused naming the file,
// before Open CASCADE reads it.
TEST(DamagedCadFile, OldFileWithAnEnumeratedByteOutOfRangeIsRefused) {
  cadtest::TempDir dir;
  const std::string saved = dir / "Sauvee.sldprt";
  size_t faces = 0;
  {
    cad::Application app;
    int errors = 0;
    auto d = app.OpenDoc3(CopyPlate(dir, "Plaque.sldprt"), 1, false, false, false, true, errors);
    auto part = std::dynamic_pointer_cast<cad::PartDoc>(d);
    ASSERT_TRUE(part && part->topo_);
    faces = part->topo_->faces.size();
    ASSERT_EQ(d->SaveAs2(saved, 0, false, true), 0);
  }
  const std::string blob = BodyBlob(saved);
  const std::string old = dir / "Ancien.sldprt";
  fs::copy_file(saved, old);
  WriteTheOldWay(old, blob);
  ASSERT_TRUE(Open(old, 1).doc) << Open(old, 1).last;

  // The end of the stored solid, as written: the shell (type 3, seven flags, one reference of an
  // orientation byte and two whole numbers per face, '*'), the solid (type 2, flags, the shell's
  // reference, '*'), the compound that holds it (type 0, flags, the solid's reference, '*'),
  // then the reference to that compound.
  const size_t n = blob.size();
  auto at = [&](size_t back) { return static_cast<unsigned char>(blob[n - back]); };
  ASSERT_EQ(at(10), '*');
  ASSERT_EQ(at(27), 0);
  ASSERT_EQ(at(28), '*');
  ASSERT_EQ(at(45), 2);
  ASSERT_EQ(at(46), '*');
  ASSERT_EQ(at(54 + 9 * faces), 3);
  struct Byte {
    size_t back;
    const char* what;
  };
  std::vector<Byte> bytes = {{9, "composé"},        {19, "solide dans le composé"}, {37, "coque dans le solide"},
                             {27, "type du composé"}, {45, "type du solide"},         {54 + 9 * faces, "type de la coque"}};
  for (size_t k = 1; k <= faces; ++k) {
    ASSERT_LE(at(46 + 9 * k), 3) << k;
    bytes.push_back({46 + 9 * k, "face dans la coque"});
  }
  int tried = 0;
  for (const Byte& b : bytes)
    for (unsigned char bit : {4, 8, 128}) {
      const std::string name = "bit_" + std::to_string(b.back) + "_" + std::to_string(bit) + ".sldprt";
      const std::string path = dir / name;
      fs::copy_file(old, path);
      std::string damaged = blob;
      damaged[n - b.back] = static_cast<char>(damaged[n - b.back] ^ bit);
      SetBodyBlob(path, damaged);
      const Opened o = Open(path, 1);
      EXPECT_EQ(o.doc, nullptr) << b.what << " " << int(bit);
      EXPECT_NE(o.last.find(name), std::string::npos) << o.last;
      // Refused by the walk of the bytes, which names the value and where it stands.
      const std::string why = cad::CheckSolidBlob(damaged);
      EXPECT_NE(why.find(" (octet "), std::string::npos) << b.what << " " << int(bit) << ": " << why;
      EXPECT_NE(o.last.find("corps illisible (" + why + ")"), std::string::npos) << o.last;
      ++tried;
    }
  EXPECT_EQ(tried, 3 * (6 + static_cast<int>(faces)));

  // Any byte of the solid flipped: refused, or read with every value in its range (a flipped
  // coordinate cannot be told from a sound one without the checksum).
  // Every byte of the shapes' table (types, flags, references), one in five of the geometry.
  const size_t table = blob.find("\nTShapes ");
  ASSERT_NE(table, std::string::npos);
  int refused = 0;
  for (size_t i = 0; i < n; i += i < table ? 5 : 1) {
    std::string damaged = blob;
    damaged[i] = static_cast<char>(damaged[i] ^ 4);
    TopoDS_Shape s;
    if (!cad::BlobToShape(damaged, s)) {
      ++refused;
      continue;
    }
    int shapes = 0;
    CheckEnumerations(s, shapes);
  }
  EXPECT_GT(refused, 0);
}

// The bound of a stored entity name's index: the last edge, face and vertex of the solid may be
// named, one past them may not.
TEST(DamagedCadFile, EntityNameIndexStopsAtTheLastEntity) {
  cadtest::TempDir dir;
  const Opened whole = Open(CopyPlate(dir, "compte.sldprt"), 1);
  auto part = std::dynamic_pointer_cast<cad::PartDoc>(whole.doc);
  ASSERT_TRUE(part && part->topo_);
  const size_t counts[] = {part->topo_->edges.size(), part->topo_->faces.size(), part->topo_->vertices.size()};
  for (int kind = 1; kind <= 3; ++kind) {
    const long n = static_cast<long>(counts[kind - 1]);
    ASSERT_GT(n, 0);
    const std::string dernier = CopyPlate(dir, "dernier" + std::to_string(kind) + ".sldprt");
    Sql(dernier, "INSERT INTO names VALUES(" + std::to_string(kind) + ", " + std::to_string(n - 1) + ", 'Dernier')");
    const Opened o = Open(dernier, 1);
    auto p = std::dynamic_pointer_cast<cad::PartDoc>(o.doc);
    ASSERT_TRUE(p) << o.last;
    EXPECT_EQ(p->names_.size(), 21u);
    const std::string loin = CopyPlate(dir, "loin" + std::to_string(kind) + ".sldprt");
    Sql(loin, "INSERT INTO names VALUES(" + std::to_string(kind) + ", " + std::to_string(n) + ", 'Loin')");
    const Opened l = Open(loin, 1);
    EXPECT_EQ(l.doc, nullptr) << kind;
    EXPECT_NE(l.last.find("nom d'entité illisible (Loin)"), std::string::npos) << l.last;
  }
}
