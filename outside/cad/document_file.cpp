// The document file: one SQLite database per document (application id, version), the B-rep
// as an Open CASCADE binary blob, the feature tree, entity names, components, coordinate
// systems, model views and custom properties. Written to a temporary file and renamed.
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <filesystem>
#include <fstream>

#include "cad/cad_internal.h"
#include "cad/drawing_internal.h"
#include "cad/open_faults.h"
#include "cad/sqlite_columns.h"
#include "runtime/errors.h"
#include "runtime/sqlite_check.h"
#include "runtime/textfile.h"

namespace cad {

namespace fs = std::filesystem;

namespace {

constexpr int kApplicationId = 0x41434144;  // "ACAD"
constexpr int kVersion = 1;
constexpr const char* kCycle = "assemblage circulaire : ";

struct DbError {
  std::string what;
};

class Db {
public:
  Db(const std::string& path, int flags) {
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
      std::string m = db_ ? sqlite3_errmsg(db_) : "ouverture impossible";
      sqlite3_close(db_);
      db_ = nullptr;
      throw DbError{m};
    }
  }
  ~Db() { sqlite3_close(db_); }
  void Exec(const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
      std::string m = err ? err : "erreur SQLite";
      sqlite3_free(err);
      throw DbError{m};
    }
  }
  int Int(const std::string& sql) {
    sqlite3_stmt* st = Prepare(sql);
    int v = 0;
    if (sqlite3_step(st) == SQLITE_ROW) v = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return v;
  }
  sqlite3_stmt* Prepare(const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) throw DbError{sqlite3_errmsg(db_)};
    return st;
  }
  sqlite3* get() { return db_; }

private:
  sqlite3* db_ = nullptr;
};

// A prepared statement with bound parameters.
class Stmt {
public:
  Stmt(Db& db, const std::string& sql) : db_(db), st_(db.Prepare(sql)) {}
  ~Stmt() { sqlite3_finalize(st_); }
  Stmt& Bind(int i, const std::string& s) {
    sqlite3_bind_text(st_, i, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Stmt& Bind(int i, int v) {
    sqlite3_bind_int(st_, i, v);
    return *this;
  }
  Stmt& BindInt64(int i, sqlite3_int64 v) {
    sqlite3_bind_int64(st_, i, v);
    return *this;
  }
  Stmt& BindBlob(int i, const std::string& b) {
    sqlite3_bind_blob(st_, i, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
    return *this;
  }
  void Run() {
    if (sqlite3_step(st_) != SQLITE_DONE) throw DbError{sqlite3_errmsg(db_.get())};
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
  }
  bool Row() {
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) throw DbError{sqlite3_errmsg(db_.get())};
    return false;
  }
  std::string Text(int c) { return ColumnText(st_, c); }
  int Int(int c) { return ColumnInt(st_, c); }
  std::string Blob(int c) { return ColumnBlob(st_, c); }
  bool IsNull(int c) { return sqlite3_column_type(st_, c) == SQLITE_NULL; }
  // An INTEGER value, or nothing for NULL.
  std::optional<sqlite3_int64> Int64OrNull(int c) {
    const int t = sqlite3_column_type(st_, c);
    if (t == SQLITE_NULL) return std::nullopt;
    if (t != SQLITE_INTEGER) throw ColumnFault{"nombre entier attendu (" + ColumnName(st_, c) + ")"};
    return sqlite3_column_int64(st_, c);
  }
  std::vector<double> Doubles(int c) { return ColumnDoubles(st_, c); }

private:
  Db& db_;
  sqlite3_stmt* st_;
};

std::string Doubles(const std::vector<double>& v) {
  std::string b(v.size() * sizeof(double), '\0');
  if (!v.empty()) std::memcpy(b.data(), v.data(), b.size());
  return b;
}

// A component's placement: 16 finite values, a positive scale and a rotation whose rows are
// unit vectors at right angles (the scale stands apart).
bool SoundTransform(const std::vector<double>& v) {
  if (v.size() != 16) return false;
  for (double x : v)
    if (!std::isfinite(x)) return false;
  try {
    return Xform::From(v).Orthonormal();
  } catch (const rt::RuntimeError&) {
    return false;
  }
}

bool LooksLikeSqlite(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char head[16] = {};
  in.read(head, 16);
  return in.gcount() == 16 && std::memcmp(head, "SQLite format 3", 16) == 0;
}

// A stored entity name points at an edge (1), a face (2) or a vertex (3) of the solid.
bool NamesAnEntity(const Topo& t, int kind, int index) {
  const size_t count = kind == 1 ? t.edges.size() : kind == 2 ? t.faces.size() : kind == 3 ? t.vertices.size() : 0;
  return index >= 0 && static_cast<size_t>(index) < count;
}

// The solid's checksum (64-bit FNV-1a of its bytes): a solid whose bytes are not those written
// is refused before it is read. Files written before the checksum have none; in every file the
// solid's layout and enumerated values are checked before Open CASCADE reads it.
sqlite3_int64 Checksum(const std::string& b) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : b) {
    h ^= c;
    h *= 1099511628211ull;
  }
  sqlite3_int64 r;
  std::memcpy(&r, &h, sizeof r);
  return r;
}

// Whether the table has the column (files of an earlier layout lack the newer ones).
bool HasColumn(Db& db, const std::string& table, const std::string& column) {
  Stmt q(db, "PRAGMA table_info(\"" + table + "\")");
  while (q.Row())
    if (q.Text(1) == column) return true;
  return false;
}

const char* kSchema = R"(
CREATE TABLE info(key TEXT PRIMARY KEY, value TEXT);
CREATE TABLE body(shape BLOB, checksum INTEGER);
CREATE TABLE features(pos INTEGER, name TEXT, type TEXT);
CREATE TABLE names(kind INTEGER, idx INTEGER, name TEXT);
CREATE TABLE components(pos INTEGER, name TEXT, path TEXT, xform BLOB, fixed INTEGER,
                        suppression INTEGER, visible INTEGER);
CREATE TABLE coordsys(name TEXT, component TEXT, local BLOB, placed BLOB);
CREATE TABLE views(name TEXT, orientation BLOB);
CREATE TABLE properties(name TEXT, value TEXT);
)";

void WriteCommon(Db& db, ModelDoc& doc) {
  Stmt info(db, "INSERT INTO info(key, value) VALUES(?, ?)");
  info.Bind(1, "type").Bind(2, std::to_string(doc.type_)).Run();
  info.Bind(1, "view").BindBlob(2, Doubles(doc.view_->Orientation2())).Run();
  Stmt f(db, "INSERT INTO features(pos, name, type) VALUES(?, ?, ?)");
  int pos = 0;
  for (const auto& x : doc.features_) f.Bind(1, pos++).Bind(2, x->Name()).Bind(3, x->GetTypeName()).Run();
  Stmt v(db, "INSERT INTO views(name, orientation) VALUES(?, ?)");
  for (const auto& x : doc.views_) v.Bind(1, x.first).BindBlob(2, Doubles(x.second)).Run();
  Stmt p(db, "INSERT INTO properties(name, value) VALUES(?, ?)");
  for (const auto& x : doc.properties_) p.Bind(1, x.first).Bind(2, x.second).Run();
}

// Path of a component's file as stored: relative to the assembly's folder.
std::string Relative(const std::string& file, const std::string& assemblyPath) {
  std::error_code ec;
  const fs::path rel = fs::path(file).lexically_relative(fs::path(assemblyPath).parent_path());
  return rel.empty() ? file : rel.generic_string();
}

// Documents moving from our staging folder with the assembly being saved: each to its new path.
using Moves = std::vector<std::pair<std::shared_ptr<ModelDoc>, std::string>>;

std::string MovedPath(const Moves& moves, const Component& c) {
  for (const auto& m : moves)
    if (m.first == c.doc_) return m.second;
  return c.path_;
}

void WriteTables(Db& db, ModelDoc& doc, const std::string& nativePath, const Moves& moves) {
  db.Exec("PRAGMA application_id = " + std::to_string(kApplicationId));
  db.Exec("PRAGMA user_version = " + std::to_string(kVersion));
  db.Exec("BEGIN");
  db.Exec(kSchema);
  WriteCommon(db, doc);
  if (auto part = dynamic_cast<PartDoc*>(&doc)) {
    const std::string solid = part->SolidBlob();
    Stmt b(db, "INSERT INTO body(shape, checksum) VALUES(?, ?)");
    b.BindBlob(1, solid).BindInt64(2, Checksum(solid)).Run();
    Stmt n(db, "INSERT INTO names(kind, idx, name) VALUES(?, ?, ?)");
    for (const auto& x : part->names_) n.Bind(1, x.kind).Bind(2, x.index).Bind(3, x.name).Run();
  }
  if (auto a = dynamic_cast<AssemblyDoc*>(&doc)) {
    Stmt c(db, "INSERT INTO components(pos, name, path, xform, fixed, suppression, visible) VALUES(?, ?, ?, ?, ?, ?, ?)");
    int pos = 0;
    for (const auto& x : a->root_->children_)
      c.Bind(1, pos++).Bind(2, x->name_).Bind(3, Relative(MovedPath(moves, *x), nativePath)).BindBlob(4, Doubles(x->local_))
          .Bind(5, x->fixed_ ? 1 : 0).Bind(6, x->suppression_).Bind(7, x->visible_ ? 1 : 0).Run();
    Stmt s(db, "INSERT INTO coordsys(name, component, local, placed) VALUES(?, ?, ?, ?)");
    for (const auto& x : a->systems_) {
      auto comp = x->component.lock();
      s.Bind(1, x->name).Bind(2, comp ? comp->Name() : std::string()).BindBlob(3, Doubles(x->local))
          .BindBlob(4, Doubles(x->placed)).Run();
    }
  }
  if (const std::string e = WriteSketchTables(db.get(), doc); !e.empty()) throw DbError{e};
  if (auto d = dynamic_cast<DrawingDoc*>(&doc)) {
    const std::string fault = WriteDrawingTables(db.get(), *d, nativePath);
    if (!fault.empty()) throw DbError{fault};
  }
  db.Exec("COMMIT");
}

}  // namespace

namespace {

// Writes the document into a new temporary beside `nativePath` and hands it to `files`; the
// temporaries that killed saves of this file left are removed first. A failure names the file
// when `named`.
void StageFile(ModelDoc& doc, const std::string& nativePath, rt::StagedFiles& files, bool named = true,
               const Moves& moves = {}) {
  rt::RemoveStaleTemporaries(nativePath);
  const fs::path tmp = rt::SaveTemporary(nativePath);
  const fs::path journal = tmp.string() + "-journal";
  std::error_code ec;
  fs::remove(tmp, ec);
  fs::remove(journal, ec);
  try {
    Db db(tmp.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    WriteTables(db, doc, nativePath, moves);
  } catch (const DbError& e) {
    fs::remove(tmp, ec);
    fs::remove(journal, ec);
    rt::Raise(rt::errPathFileAccess, (named ? nativePath + " : " : std::string()) + "écriture impossible : " + e.what);
  }
  files.Add(tmp, nativePath);
}

// The changed documents that saving an assembly saves first: its parts and sub-assemblies,
// each once.
std::vector<std::shared_ptr<ModelDoc>> ChangedParts(const ModelDoc& doc) {
  std::vector<std::shared_ptr<ModelDoc>> out;
  if (auto a = dynamic_cast<const AssemblyDoc*>(&doc))
    for (const auto& c : a->AllComponents())
      if (c->doc_ && c->doc_.get() != &doc && c->doc_->dirty_ && !c->doc_->path_.empty() &&
          std::find(out.begin(), out.end(), c->doc_) == out.end())
        out.push_back(c->doc_);
  return out;
}

void MarkSaved(ModelDoc& doc, const std::string& nativePath) {
  doc.path_ = nativePath;
  doc.dirty_ = false;
  doc.stamp_ = rt::StampOf(nativePath);
}

// The documents of the assembly still in our staging folder (a STEP assembly translated before
// it had a folder of its own), each with a free name beside `target`: a file there, in any case,
// is never replaced. Nothing when the assembly itself goes to the staging folder.
Moves StagedDocuments(const ModelDoc& doc, const std::string& target) {
  Moves out;
  auto a = dynamic_cast<const AssemblyDoc*>(&doc);
  if (!a || doc.app_->InStagingFolder(target)) return out;
  std::vector<std::string> taken{target};
  for (const auto& c : a->AllComponents()) {
    const auto& d = c->doc_;
    if (!d || d.get() == &doc || d->path_.empty() || !doc.app_->InStagingFolder(d->path_)) continue;
    if (std::any_of(out.begin(), out.end(), [&](const auto& m) { return m.first == d; })) continue;
    const fs::path from(d->path_);
    const std::string to = FreeDocumentPath(fs::path(target).parent_path().string(), from.stem().string(),
                                            from.extension().string(), taken);
    taken.push_back(to);
    out.emplace_back(d, to);
  }
  return out;
}

// Writes the moving documents to their new paths with `files`; once all are in place, they and
// the components that hold them answer to their new paths and the staged copies go.
void StageMoves(const ModelDoc& doc, const Moves& moves, rt::StagedFiles& files) {
  if (moves.empty()) return;
  for (const auto& m : moves) StageFile(*m.first, m.second, files, true, moves);
  std::vector<std::weak_ptr<Object>> docs;
  std::vector<std::string> paths;
  for (const auto& m : moves) {
    docs.push_back(m.first);
    paths.push_back(m.second);
  }
  auto owner = std::const_pointer_cast<ModelDoc>(std::static_pointer_cast<const ModelDoc>(doc.shared_from_this()));
  std::weak_ptr<Object> top = owner;
  files.OnCommitted([docs, paths, top] {
    std::vector<std::shared_ptr<ModelDoc>> moved;
    for (size_t i = 0; i < docs.size(); ++i) {
      auto d = std::dynamic_pointer_cast<ModelDoc>(docs[i].lock());
      if (!d) continue;
      std::error_code ec;
      const std::string old = d->path_;
      MarkSaved(*d, paths[i]);
      fs::remove(old, ec);
      moved.push_back(d);
    }
    // Every component naming a moved document, in the assembly and in the moved sub-assemblies.
    std::vector<std::shared_ptr<ModelDoc>> holders = moved;
    if (auto t = std::dynamic_pointer_cast<ModelDoc>(top.lock())) holders.push_back(t);
    for (const auto& h : holders)
      if (auto a = std::dynamic_pointer_cast<AssemblyDoc>(h))
        for (const auto& c : a->AllComponents())
          if (c->doc_ && std::find(moved.begin(), moved.end(), c->doc_) != moved.end()) c->path_ = c->doc_->path_;
  });
}

bool Moving(const Moves& moves, const std::shared_ptr<ModelDoc>& d) {
  return std::any_of(moves.begin(), moves.end(), [&](const auto& m) { return m.first == d; });
}

}  // namespace

void WriteDocFile(ModelDoc& doc, const std::string& nativePath) {
  // Saving an assembly saves its modified parts first; all its files are replaced or none.
  rt::StagedFiles files;
  const Moves moves = StagedDocuments(doc, nativePath);
  std::vector<std::shared_ptr<ModelDoc>> parts;
  for (const auto& p : ChangedParts(doc))
    if (!Moving(moves, p)) parts.push_back(p);
  for (const auto& p : parts) StageFile(*p, p->path_, files);
  StageMoves(doc, moves, files);
  StageFile(doc, nativePath, files, false, moves);  // the caller names it
  std::error_code ec;
  if (!files.Commit(ec)) rt::Raise(rt::errPathFileAccess, "écriture impossible : " + ec.message());
  for (const auto& p : parts) MarkSaved(*p, p->path_);
}

void ModelDoc::StageSave(rt::StagedFiles& files, const std::string& nativePath) {
  if (life_->closed) rt::Raise(rt::errObjectNotSet);
  const std::string target = nativePath.empty() ? path_ : NativeOf(nativePath);
  if (target.empty()) rt::Raise(rt::errPathFileAccess, "enregistrement impossible : " + Title() + " n'a pas de chemin");
  const std::string own = type_ == 1 ? ".sldprt" : type_ == 2 ? ".sldasm" : ".slddrw";
  if (LowerExt(target) != own) rt::Raise(rt::errPathFileAccess, target + " : extension incorrecte");
  std::error_code ec;
  const fs::path folder = fs::path(target).parent_path();
  if (!folder.empty() && !fs::is_directory(folder, ec)) rt::Raise(rt::errPathNotFound, target + " : dossier introuvable");
  std::vector<std::weak_ptr<Object>> saved;
  std::vector<std::string> paths;
  const Moves moves = StagedDocuments(*this, target);
  StageMoves(*this, moves, files);
  for (const auto& p : ChangedParts(*this)) {
    if (files.Has(p->path_) || Moving(moves, p)) continue;
    StageFile(*p, p->path_, files);
    saved.push_back(p);
    paths.push_back(p->path_);
  }
  StageFile(*this, target, files, true, moves);
  saved.push_back(weak_from_this());
  paths.push_back(target);
  files.OnCommitted([saved, paths] {
    for (size_t i = 0; i < saved.size(); ++i)
      if (auto d = std::dynamic_pointer_cast<ModelDoc>(saved[i].lock())) MarkSaved(*d, paths[i]);
  });
}

std::vector<std::string> ModelDoc::ChangedOnDisk() const {
  std::vector<std::string> out;
  auto check = [&](const ModelDoc& d) {
    if (d.path_.empty()) return;
    if (rt::StampOf(d.path_) != d.stamp_) out.push_back(d.path_);
  };
  for (const auto& p : ChangedParts(*this)) check(*p);
  check(*this);
  return out;
}

namespace {

// SQLite leaves a journal beside a file whose writing was cut off; opening the file for
// writing rolls the unfinished change back, as any SQLite program would. Empty when there is
// none, else why it cannot be applied.
std::string RollBackJournal(const std::string& nativePath) {
  const std::string journal = nativePath + "-journal";
  std::error_code ec;
  const auto size = fs::file_size(journal, ec);
  if (ec || size == 0) return "";
  auto refuse = [&](const std::string& why) {
    return "écriture interrompue : le journal " + journal + " ne peut être appliqué (" + why + ")";
  };
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(nativePath.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    const std::string m = db ? sqlite3_errmsg(db) : "ouverture impossible";
    sqlite3_close(db);
    return refuse(m);
  }
  char* err = nullptr;
  std::string fault;
  if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &err) != SQLITE_OK)
    fault = refuse(err ? err : sqlite3_errmsg(db));
  sqlite3_free(err);
  sqlite3_close(db);
  return fault;
}

}  // namespace

std::shared_ptr<ModelDoc> ReadDocFile(Application& app, const std::string& nativePath, int type, std::string& fault) {
  fault.clear();
  std::error_code ec;
  if (!fs::is_regular_file(nativePath, ec)) {
    fault = "fichier introuvable";
    return nullptr;
  }
  // An assembly that holds itself, directly or through others, would be read without end.
  auto& reading = app.reading_;
  if (const auto at = std::find(reading.begin(), reading.end(), nativePath); at != reading.end()) {
    fault = kCycle;
    for (auto it = at; it != reading.end(); ++it) fault += *it + " → ";
    fault += nativePath;
    return nullptr;
  }
  reading.push_back(nativePath);
  struct Done {
    std::vector<std::string>& r;
    ~Done() { r.pop_back(); }
  } done{reading};
  if (!LooksLikeSqlite(nativePath)) {
    fault = "fichier non reconnu";
    return nullptr;
  }
  if (const std::string j = RollBackJournal(nativePath); !j.empty()) {
    fault = j;
    return nullptr;
  }
  try {
    Db db(nativePath, SQLITE_OPEN_READONLY);
    // A file cut short or with a damaged page is refused, not read in part.
    if (const std::string why = rt::SqliteQuickCheck(db.get()); !why.empty()) {
      fault = "fichier endommagé (" + why + ")";
      return nullptr;
    }
    if (db.Int("PRAGMA application_id") != kApplicationId) {
      fault = "fichier non reconnu";
      return nullptr;
    }
    if (db.Int("PRAGMA user_version") > kVersion) {
      fault = "version de fichier plus récente";
      return nullptr;
    }
    int stored = 0;
    std::vector<double> orientation;
    {
      Stmt s(db, "SELECT key, value FROM info");
      while (s.Row()) {
        if (s.Text(0) == "type") stored = std::atoi(s.Text(1).c_str());
        if (s.Text(0) == "view") orientation = s.Doubles(1);
      }
    }
    if (stored != 1 && stored != 2 && stored != 3) {
      fault = "fichier non reconnu";
      return nullptr;
    }
    if (type != 0 && type != stored) {
      fault = "type de document incorrect";
      return nullptr;
    }
    std::shared_ptr<ModelDoc> doc;
    std::string faults;
    if (stored == 1) {
      auto part = std::make_shared<PartDoc>(&app);
      // Every part file has its body row; only a part that never had a solid keeps it empty.
      const bool checked = HasColumn(db, "body", "checksum");
      Stmt b(db, checked ? "SELECT shape, checksum FROM body" : "SELECT shape FROM body");
      if (!b.Row()) {
        fault = "corps absent";
        return nullptr;
      }
      // The writer stores an empty shape for a part without a solid, never NULL: NULL is damage,
      // not a part to show empty.
      if (b.IsNull(0)) {
        fault = "corps illisible (forme NULL)";
        return nullptr;
      }
      const std::string blob = b.Blob(0);
      if (checked) {
        const auto sum = b.Int64OrNull(1);
        if (sum && *sum != Checksum(blob)) {
          fault = "corps illisible (somme de contrôle)";
          return nullptr;
        }
      }
      if (!blob.empty()) {
        if (const std::string why = CheckSolidBlob(blob); !why.empty()) {
          fault = "corps illisible (" + why + ")";
          return nullptr;
        }
        if (!part->SetSolid(blob, "")) {
          fault = "corps illisible";
          return nullptr;
        }
      }
      Stmt n(db, "SELECT kind, idx, name FROM names");
      while (n.Row()) {
        const PartDoc::Name name{n.Int(0), n.Int(1), n.Text(2)};
        if (!part->topo_) {
          fault = "corps absent (entités nommées sans solide)";
          return nullptr;
        }
        if (!NamesAnEntity(*part->topo_, name.kind, name.index)) {
          fault = "nom d'entité illisible (" + name.name + ")";
          return nullptr;
        }
        part->names_.push_back(name);
      }
      doc = part;
    } else if (stored == 3) {
      auto d = std::make_shared<DrawingDoc>(&app);
      d->path_ = nativePath;
      const std::string why = ReadDrawingTables(db.get(), *d, app);
      if (!why.empty()) {
        fault = why;
        return nullptr;
      }
      doc = d;
    } else {
      auto a = std::make_shared<AssemblyDoc>(&app);
      a->path_ = nativePath;
      Stmt c(db, "SELECT name, path, xform, fixed, suppression, visible FROM components ORDER BY pos");
      while (c.Row()) {
        auto k = std::make_shared<Component>();
        k->name_ = c.Text(0);
        const std::string stored_path = c.Text(1);
        const fs::path p = fs::path(stored_path).is_absolute() ? fs::path(stored_path)
                                                               : fs::path(nativePath).parent_path() / stored_path;
        k->path_ = NativeOf(p.lexically_normal().string());  // names matched without regard to case
        k->local_ = c.Doubles(2);
        if (!SoundTransform(k->local_)) {
          fault = "position de composant illisible (" + k->name_ + ")";
          return nullptr;
        }
        k->fixed_ = c.Int(3) != 0;
        k->suppression_ = c.Int(4);
        k->visible_ = c.Int(5) != 0;
        k->parent_ = a->root_;
        k->owner_ = a.get();
        k->owner_life_ = a->life_;
        std::string why;
        auto sub = app.Load(k->path_, LowerExt(k->path_) == ".sldasm" ? 2 : 1, why);
        if (!sub && why.rfind(kCycle, 0) == 0) {
          fault = why;  // the whole chain is refused, not one component
          return nullptr;
        }
        if (sub) {
          sub->opened_by_user_ = false;
          k->doc_ = sub;
          k->BuildChildren();
          // A sub-assembly read with parts left out: its faults are this assembly's too.
          if (!why.empty()) faults += (faults.empty() ? "" : " ; ") + why;
        } else {
          k->suppression_ = 0;
          k->fault_ = why;
          faults += (faults.empty() ? "" : " ; ") + k->path_ + " : " + why;
          OpenFaults(app).push_back(k->path_ + " : " + why);
        }
        a->root_->children_.push_back(k);
      }
      Stmt s(db, "SELECT name, component, local, placed FROM coordsys");
      while (s.Row()) {
        auto x = std::make_shared<CoordSysData>();
        x->name = s.Text(0);
        const std::string comp = s.Text(1);
        if (!comp.empty()) x->component = a->ComponentByPath(comp);
        x->local = s.Doubles(2);
        x->placed = s.Doubles(3);
        if (x->local.size() != 9 || x->placed.size() != 9) {
          fault = "système de coordonnées illisible";
          return nullptr;
        }
        a->systems_.push_back(x);
      }
      doc = a;
    }
    // The feature tree, linked to components and systems by name.
    doc->features_.clear();
    Stmt f(db, "SELECT name, type FROM features ORDER BY pos");
    auto a = std::dynamic_pointer_cast<AssemblyDoc>(doc);
    while (f.Row()) {
      auto feat = std::make_shared<Feature>(doc.get(), f.Text(0), f.Text(1));
      if (a && feat->GetTypeName() == "Reference") feat->component_ = a->ComponentByPath(feat->Name());
      if (a && feat->GetTypeName() == "CoordSys")
        for (const auto& s : a->systems_)
          if (s->name == feat->Name()) feat->coordsys_ = s;
      doc->features_.push_back(feat);
    }
    Stmt v(db, "SELECT name, orientation FROM views");
    while (v.Row()) {
      auto o = v.Doubles(1);
      if (o.size() < 9) throw ColumnFault{"orientation de vue illisible (" + v.Text(0) + ")"};
      doc->views_.emplace_back(v.Text(0), std::move(o));
    }
    Stmt p(db, "SELECT name, value FROM properties");
    while (p.Row()) doc->properties_.emplace_back(p.Text(0), p.Text(1));
    if (auto d = std::dynamic_pointer_cast<DrawingDoc>(doc)) d->RebuildFeatures();  // sheets, not stored rows
    if (orientation.size() >= 9) doc->view_->Orientation2(orientation);
    if (const std::string e = ReadSketchTables(db.get(), *doc); !e.empty()) {
      fault = e;
      return nullptr;
    }
    doc->path_ = nativePath;
    doc->dirty_ = false;
    doc->stamp_ = rt::StampOf(nativePath);
    fault = faults;
    return doc;
  } catch (const DbError& e) {
    fault = "fichier illisible : " + e.what;
    return nullptr;
  } catch (const ColumnFault& e) {
    fault = "fichier illisible : " + e.what;
    return nullptr;
  }
}

}  // namespace cad

namespace cad {
void PartDoc::WriteFile(const std::string& nativePath) { WriteDocFile(*this, nativePath); }
void AssemblyDoc::WriteFile(const std::string& nativePath) { WriteDocFile(*this, nativePath); }
}  // namespace cad
