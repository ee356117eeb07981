// Tables of the document file for sub-features, sketches and their segments, dimensions and
// configurations. Files without them read as documents without these things.
#include <sqlite3.h>

#include <cstring>
#include <functional>
#include <unordered_map>

#include "cad/cad_internal.h"
#include "cad/sqlite_columns.h"
#include "runtime/errors.h"

namespace cad {

namespace {

// Stores a document's sub-features, sketches, dimensions and configurations in SQLite tables and
// rebuilds them on reading. The writer creates all six tables, then walks the feature tree once,
// adding rows with reused prepared statements. The reader needs doc.features_ to hold the
// top-level features already: it hangs sub-features under them, then attaches sketches, then
// segments, each stage finding its owner by name in one shared index. Helpers throw on failure,
// and both entry points turn that into a returned message, an empty string meaning success.
const char* kTables = R"(
CREATE TABLE subfeatures(pos INTEGER, parent TEXT, name TEXT, type TEXT);
CREATE TABLE sketches(feature TEXT, frame BLOB);
CREATE TABLE sketch_segments(feature TEXT, pos INTEGER, type INTEGER, dir INTEGER, points BLOB,
                             through BLOB, text TEXT, outline BLOB);
CREATE TABLE params(generator TEXT, active INTEGER);
CREATE TABLE dimensions(pos INTEGER, name TEXT, metres REAL);
CREATE TABLE configurations(pos INTEGER, name TEXT, vals BLOB);
)";
// Must list the same tables as kTables: the reader counts these names to tell a file without
// sketch data from a damaged one.
const char* const kTableNames[] = {"subfeatures", "sketches", "sketch_segments", "params", "dimensions", "configurations"};

// Carries an error text from the helpers up to the two entry points, which catch it and return the
// text.
struct Fault {
  std::string what;
};

// Owns one prepared statement, finalized on destruction, so an object must not be copied. The
// setters return *this so that a row can be bound and run in one chain. Bound parameters count
// from 1, result columns from 0.
class St {
public:
  St(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) != SQLITE_OK) throw Fault{sqlite3_errmsg(db)};
  }
  ~St() { sqlite3_finalize(st_); }
  St& Text(int i, const std::string& s) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, so temporaries can be passed here and to
    // Blob.
    sqlite3_bind_text(st_, i, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    return *this;
  }
  St& Int(int i, int v) {
    sqlite3_bind_int(st_, i, v);
    return *this;
  }
  St& Real(int i, double v) {
    sqlite3_bind_double(st_, i, v);
    return *this;
  }
  St& Blob(int i, const std::vector<double>& v) {
    sqlite3_bind_blob(st_, i, v.data(), static_cast<int>(v.size() * sizeof(double)), SQLITE_TRANSIENT);
    return *this;
  }
  void Run() {
    if (sqlite3_step(st_) != SQLITE_DONE) throw Fault{sqlite3_errmsg(db_)};
    // Reset makes the statement ready for the next row. Reset alone keeps the old bindings, so
    // they are cleared too and a value left unbound becomes NULL instead of repeating the previous
    // row's.
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
  }
  bool Row() {
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) throw Fault{sqlite3_errmsg(db_)};
    return false;
  }
  std::string Text(int c) { return ColumnText(st_, c); }
  int Int(int c) { return ColumnInt(st_, c); }
  double Real(int c) { return ColumnReal(st_, c); }
  std::vector<double> Doubles(int c) { return ColumnDoubles(st_, c); }

private:
  sqlite3* db_;
  sqlite3_stmt* st_ = nullptr;
};

// Every feature and sub-feature, parents before their subs, in tree order. The walk keeps its
// own stack: a chain of sub-features may be thousands deep.
void ForEachFeature(const std::vector<std::shared_ptr<Feature>>& fs,
                    const std::function<void(const std::shared_ptr<Feature>&)>& f) {
  std::vector<const std::shared_ptr<Feature>*> stack;
  // Pushed in reverse so that the first feature is popped first: A with subs A1 and A2, followed
  // by B, is visited as A, A1, A2, B. The stack holds pointers into the feature lists, so f must
  // not resize a list that still has entries waiting.
  for (auto it = fs.rbegin(); it != fs.rend(); ++it) stack.push_back(&*it);
  while (!stack.empty()) {
    const std::shared_ptr<Feature>& x = *stack.back();
    stack.pop_back();
    f(x);
    for (auto it = x->subs_.rbegin(); it != x->subs_.rend(); ++it) stack.push_back(&*it);
  }
}

// Features by name, the first in tree order for a name given twice; built once per read so
// that each row finds its parent at once.
class FeatureIndex {
public:
  explicit FeatureIndex(const std::vector<std::shared_ptr<Feature>>& fs) {
    ForEachFeature(fs, [&](const std::shared_ptr<Feature>& f) { Add(f); });
  }
  // emplace does nothing when the name is already present, which is what keeps the first feature.
  void Add(const std::shared_ptr<Feature>& f) { byName_.emplace(f->Name(), f); }
  std::shared_ptr<Feature> Find(const std::string& name) const {
    const auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
  }

private:
  std::unordered_map<std::string, std::shared_ptr<Feature>> byName_;
};

// Flattens the edges into one list of numbers: spline flag, count of values, then the values. A
// spline edge with points 0, 0, 1, 1 becomes 1, 4, 0, 0, 1, 1.
std::vector<double> Outline(const std::vector<TextEdge>& edges) {
  std::vector<double> v;
  for (const auto& e : edges) {
    v.push_back(e.spline ? 1 : 0);
    v.push_back(static_cast<double>(e.points.size()));
    v.insert(v.end(), e.points.begin(), e.points.end());
  }
  return v;
}

// The inverse of the flattening above. Each pass reads a flag and a count, takes that many values
// and moves on by 2 + n; for 1, 4, 0, 0, 1, 1 that is from 0 to 6, the end.
std::vector<TextEdge> Outline(const std::vector<double>& v) {
  std::vector<TextEdge> edges;
  for (size_t i = 0; i + 1 < v.size();) {
    TextEdge e;
    e.spline = v[i] != 0;
    const double count = v[i + 1];
    // Checked while still a double, since converting a negative, huge or NaN value to size_t is
    // undefined. Written as a negated range so that NaN, which fails both comparisons, is refused.
    // The loop condition keeps the subtraction from wrapping.
    if (!(count >= 0 && count <= static_cast<double>(v.size() - i - 2))) throw Fault{"contour de texte illisible"};
    const size_t n = static_cast<size_t>(count);
    e.points.assign(v.begin() + i + 2, v.begin() + i + 2 + n);
    edges.push_back(std::move(e));
    i += 2 + n;
  }
  return edges;
}

bool HasTable(sqlite3* db, const char* name) {
  St s(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?");
  s.Text(1, name);
  return s.Row() && s.Int(0) > 0;
}

}  // namespace

// Expects a database without these tables, as CREATE TABLE fails on an existing one. The tables
// are created even for a document with nothing to put in them, because the reader wants all or
// none.
std::string WriteSketchTables(sqlite3* db, ModelDoc& doc) {
  try {
    char* err = nullptr;
    if (sqlite3_exec(db, kTables, nullptr, nullptr, &err) != SQLITE_OK) {
      std::string m = err ? err : "erreur SQLite";
      sqlite3_free(err);
      return m;
    }
    St sub(db, "INSERT INTO subfeatures(pos, parent, name, type) VALUES(?, ?, ?, ?)");
    St sk(db, "INSERT INTO sketches(feature, frame) VALUES(?, ?)");
    St seg(db, "INSERT INTO sketch_segments(feature, pos, type, dir, points, through, text, outline) "
               "VALUES(?, ?, ?, ?, ?, ?, ?, ?)");
    int pos = 0;
    ForEachFeature(doc.features_, [&](const std::shared_ptr<Feature>& f) {
      // Only features with a parent get a row. One counter runs over the whole walk, so a parent's
      // pos is lower than those of its subs and the reader can link rows in a single pass.
      if (f->parent_) sub.Int(1, pos++).Text(2, f->parent_->Name()).Text(3, f->Name()).Text(4, f->GetTypeName()).Run();
      auto s = std::dynamic_pointer_cast<Sketch>(f->specific_);
      if (!s) return;
      sk.Text(1, f->Name())
          .Blob(2, {s->origin_[0], s->origin_[1], s->origin_[2], s->x_[0], s->x_[1], s->x_[2], s->n_[0], s->n_[1],
                    s->n_[2]})
          .Run();
      int k = 0;
      for (const auto& d : s->segments_) {
        std::vector<double> pts;
        // Five points of three coordinates make the 15 numbers the reader requires, in the order
        // of its own list of targets.
        for (const double* p : {d.start, d.end, d.centre, d.major, d.minor}) pts.insert(pts.end(), p, p + 3);
        seg.Text(1, f->Name()).Int(2, k++).Int(3, d.type).Int(4, d.dir).Blob(5, pts).Blob(6, d.through)
            .Text(7, d.text).Blob(8, Outline(d.outline)).Run();
      }
    });
    if (const auto& p = doc.params_) {
      St pa(db, "INSERT INTO params(generator, active) VALUES(?, ?)");
      pa.Text(1, p->generator).Int(2, p->active).Run();
      St dm(db, "INSERT INTO dimensions(pos, name, metres) VALUES(?, ?, ?)");
      int i = 0;
      for (const auto& d : p->dims) dm.Int(1, i++).Text(2, d.name).Real(3, d.metres).Run();
      St cf(db, "INSERT INTO configurations(pos, name, vals) VALUES(?, ?, ?)");
      i = 0;
      for (const auto& c : p->configs) cf.Int(1, i++).Text(2, c.name).Blob(3, c.values).Run();
    }
  } catch (const Fault& f) {
    return f.what;
  }
  return "";
}

std::string ReadSketchTables(sqlite3* db, ModelDoc& doc) {
  try {
    // The tables go together: a file has all of them (or, written before sketches were kept,
    // none); a file with some is damaged and would lose its sketches without a word.
    int present = 0;
    std::string missing;
    for (const char* t : kTableNames) {
      if (HasTable(db, t)) ++present;
      else if (missing.empty()) missing = t;
    }
    if (present == 0) return "";
    if (!missing.empty()) return "table " + missing + " absente";
    FeatureIndex index(doc.features_);
    {
      St s(db, "SELECT parent, name, type FROM subfeatures ORDER BY pos");
      while (s.Row()) {
        // The parent is either a top-level feature or one added by an earlier row, which is why
        // the rows must come in pos order.
        auto parent = index.Find(s.Text(0));
        if (!parent) return "arbre de fonctions illisible (" + s.Text(1) + ")";
        auto f = std::make_shared<Feature>(&doc, s.Text(1), s.Text(2));
        // The parent owns the sub through subs_, while the link back is a plain pointer, so the
        // two do not keep each other alive.
        f->parent_ = parent.get();
        parent->subs_.push_back(f);
        index.Add(f);
      }
    }
    {
      St s(db, "SELECT feature, frame FROM sketches");
      while (s.Row()) {
        auto f = index.Find(s.Text(0));
        const auto frame = s.Doubles(1);
        // The nine numbers are origin, x_ and n_, three each, as the writer laid them out.
        if (!f || f->GetTypeName() != "ProfileFeature" || frame.size() != 9) return "esquisse illisible";
        try {
          f->specific_ = std::make_shared<Sketch>(&doc, std::vector<double>(frame.begin(), frame.begin() + 3),
                                                  std::vector<double>(frame.begin() + 3, frame.begin() + 6),
                                                  std::vector<double>(frame.begin() + 6, frame.end()));
        } catch (const rt::RuntimeError&) {
          return "esquisse illisible";  // no frame
        }
      }
    }
    {
      St s(db, "SELECT feature, type, dir, points, through, text, outline FROM sketch_segments ORDER BY feature, pos");
      while (s.Row()) {
        auto f = index.Find(s.Text(0));
        auto sketch = f ? std::dynamic_pointer_cast<Sketch>(f->specific_) : nullptr;
        const auto pts = s.Doubles(3);
        // A segment needs its sketch to be attached already, so this block has to follow the one
        // that reads sketches.
        if (!sketch || pts.size() != 15) return "segment d'esquisse illisible";
        SegmentData d;
        d.type = s.Int(1);
        d.dir = s.Int(2);
        double* to[] = {d.start, d.end, d.centre, d.major, d.minor};
        // Point k starts at number 3 * k: centre, k = 2, takes numbers 6 to 8.
        for (int k = 0; k < 5; ++k) std::memcpy(to[k], &pts[3 * k], 3 * sizeof(double));
        d.through = s.Doubles(4);
        d.text = s.Text(5);
        d.outline = Outline(s.Doubles(6));
        try {
          sketch->Add(std::move(d));
        } catch (const rt::RuntimeError&) {
          return "segment d'esquisse illisible";
        }
      }
    }
    {
      St s(db, "SELECT generator, active FROM params");
      // The writer stores at most one row here, and none when the document has no params_;
      // doc.params_ is then left as it was.
      if (s.Row()) {
        auto p = std::make_shared<PartParams>();
        p->generator = s.Text(0);
        p->active = s.Int(1);
        St d(db, "SELECT name, metres FROM dimensions ORDER BY pos");
        while (d.Row()) p->dims.push_back({d.Text(0), d.Real(1)});
        St c(db, "SELECT name, vals FROM configurations ORDER BY pos");
        while (c.Row()) p->configs.push_back({c.Text(0), c.Doubles(1)});
        // The size is cast to int to keep the comparison signed: a negative active passes, whereas
        // an unsigned comparison would refuse it. With two configurations, 0 and 1 pass and 2 is
        // refused.
        if (p->active >= static_cast<int>(p->configs.size())) return "configuration illisible";
        // Assigned last, so a refused configuration or a failed query leaves doc.params_
        // unchanged. Sub-features and sketches read earlier are already in the document by then.
        doc.params_ = p;
      }
    }
  } catch (const Fault& f) {
    return f.what;
  } catch (const ColumnFault& f) {
    return f.what;
  }
  return "";
}

}  // namespace cad
