// The drawing's tables in the document file: sheets with their formats, views (the model by
// its path relative to the drawing), notes and their texts, sketches, blocks with their
// content, and the display overrides of model edges. Bound parameters throughout.
#include <cmath>
#include <cstring>
#include <map>
#include <filesystem>

#include "cad/drawing_internal.h"
#include "cad/sqlite_columns.h"
#include "runtime/errors.h"

namespace cad {

namespace fs = std::filesystem;

namespace {

// Carries an SQLite message, or an unknown sheet number on reading, up to the catch in the two
// table functions, which turn it into their returned string.
struct SqlFault {
  std::string what;
};

// Owns one prepared statement for the length of a scope. A write chains the binds and ends with
// Run, after which the object takes the next row; a read loops on Row and fetches columns between
// calls. Parameters count from 1, columns from 0. Keep it a local and do not copy it, because the
// destructor finalizes the handle.
class Q {
public:
  // When preparing fails, SQLite leaves the handle null, so throwing from the constructor, which
  // skips the destructor, leaks nothing.
  Q(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) != SQLITE_OK) throw SqlFault{sqlite3_errmsg(db)};
  }
  ~Q() { sqlite3_finalize(st_); }
  Q& B(int i, const std::string& s) {
    // SQLITE_TRANSIENT makes SQLite take its own copy during the call. Callers pass temporaries,
    // such as the result of std::to_string, that are gone before a later step would read them.
    sqlite3_bind_text(st_, i, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Q& B(int i, int v) {
    sqlite3_bind_int(st_, i, v);
    return *this;
  }
  Q& B(int i, long v) {
    sqlite3_bind_int64(st_, i, v);
    return *this;
  }
  Q& B(int i, double v) {
    sqlite3_bind_double(st_, i, v);
    return *this;
  }
  // Stores the doubles as their raw bytes, 8 per value, so the seven numbers of a segment make a
  // 56-byte blob. The bytes are in the machine's own order.
  Q& Blob(int i, const std::vector<double>& v) {
    sqlite3_bind_blob(st_, i, v.data(), static_cast<int>(v.size() * sizeof(double)), SQLITE_TRANSIENT);
    return *this;
  }
  // For statements that return no rows: a step that yields one counts as a failure.
  void Run() {
    if (sqlite3_step(st_) != SQLITE_DONE) throw SqlFault{sqlite3_errmsg(db_)};
    // Without the reset the statement could not be bound again for the next row. Clearing the
    // bindings makes a parameter forgotten on that row NULL instead of a leftover from the
    // previous one.
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
  }
  // Advances to the next row and returns false at the end. An error throws, so a read cut short is
  // not taken for a complete one.
  bool Row() {
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) throw SqlFault{sqlite3_errmsg(db_)};
    return false;
  }
  // Each value is read with its kind checked (a text in a number column is a fault naming the
  // column, not a 0).
  std::string T(int c) { return ColumnText(st_, c); }
  int I(int c) { return ColumnInt(st_, c); }
  long L(int c) {
    // The type is tested before the value is fetched, since SQLite would otherwise convert
    // silently: the text "abc" would read as 0. NULL and real values are refused too.
    if (sqlite3_column_type(st_, c) != SQLITE_INTEGER) throw ColumnFault{"nombre entier attendu (" + ColumnName(st_, c) + ")"};
    return static_cast<long>(sqlite3_column_int64(st_, c));
  }
  double D(int c) {
    const double v = ColumnReal(st_, c);
    // A REAL column can hold an infinity, and an infinite sheet width would pass the "> 0" test
    // made after reading.
    if (!std::isfinite(v)) throw ColumnFault{"nombre hors limites (" + ColumnName(st_, c) + ")"};
    return v;
  }
  std::vector<double> Doubles(int c) {
    auto v = ColumnDoubles(st_, c);
    // A blob can hold any bit pattern, NaN included, so each element is tested on its own.
    for (double d : v)
      if (!std::isfinite(d)) throw ColumnFault{"nombre hors limites (" + ColumnName(st_, c) + ")"};
    return v;
  }

private:
  sqlite3* db_;
  sqlite3_stmt* st_ = nullptr;
};

void Exec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    // The message belongs to SQLite, so it is copied before being freed. The pointer may be null,
    // hence the fallback text.
    std::string m = err ? err : "erreur SQLite";
    sqlite3_free(err);
    throw SqlFault{m};
  }
}

// The pos columns keep the order of each list, as SQL rows have none of their own. In
// drawing_segments the owner is text because it holds a view's name, a note's or block's id in
// decimal, or nothing for the sheet itself. The tables must not exist yet, and most inserts rely
// on this column order, so a new column means changing them as well.
const char* kDrawingSchema = R"(
CREATE TABLE drawing_info(key TEXT PRIMARY KEY, value INTEGER);
CREATE TABLE drawing_sheets(pos INTEGER, name TEXT, width REAL, height REAL, scale1 REAL, scale2 REAL,
                            template TEXT, flag INTEGER, format_lines BLOB);
CREATE TABLE drawing_views(sheet INTEGER, pos INTEGER, name TEXT, model TEXT, orientation TEXT,
                           x REAL, y REAL, scale REAL, angle REAL);
CREATE TABLE drawing_notes(sheet INTEGER, pos INTEGER, id INTEGER, name TEXT, layer INTEGER, view TEXT,
                           x REAL, y REAL, angle REAL, scale REAL, colour INTEGER, compound INTEGER,
                           draw_sketch INTEGER, font TEXT, bold INTEGER, line_length REAL,
                           line_spacing REAL, next_height REAL, shown INTEGER);
CREATE TABLE drawing_texts(owner_kind INTEGER, owner INTEGER, pos INTEGER, text TEXT, x REAL, y REAL,
                           height REAL, justification INTEGER);
CREATE TABLE drawing_segments(sheet INTEGER, owner_kind INTEGER, owner TEXT, pos INTEGER, type INTEGER,
                              full INTEGER, dir INTEGER, coords BLOB, colour INTEGER, width INTEGER,
                              layer INTEGER, shown INTEGER);
CREATE TABLE drawing_blocks(sheet INTEGER, pos INTEGER, id INTEGER, path TEXT, x REAL, y REAL, angle REAL,
                            scale REAL, colour INTEGER, view TEXT, layer INTEGER);
CREATE TABLE drawing_overrides(sheet INTEGER, view TEXT, body INTEGER, edge INTEGER, colour INTEGER,
                               width INTEGER);
)";

// Owners of texts and sketch segments.
enum Owner { kOwnSheet = 0, kOwnView = 1, kOwnNote = 2, kOwnBlock = 3 };

std::string RelativeTo(const std::string& file, const std::string& docPath) {
  // Works on the text of the paths without touching the disk. With the drawing at /a/d/x and the
  // model at /a/m/p, the result is ../m/p.
  const fs::path rel = fs::path(file).lexically_relative(fs::path(docPath).parent_path());
  // The result is empty when no relative form exists, for example between two drives; the path is
  // then stored unchanged. Forward slashes keep the stored form the same on each platform.
  return rel.empty() ? file : rel.generic_string();
}

}  // namespace

// Returns an empty string on success, otherwise the SQLite message. No transaction is opened here,
// so rows written before a failure stay unless the caller rolls them back.
std::string WriteDrawingTables(sqlite3* db, DrawingDoc& doc, const std::string& nativePath) {
  try {
    Exec(db, kDrawingSchema);
    Q info(db, "INSERT INTO drawing_info(key, value) VALUES(?, ?)");
    info.B(1, std::string("current")).B(2, doc.current_).Run();
    info.B(1, std::string("next_note")).B(2, doc.next_note_id_).Run();
    info.B(1, std::string("next_block")).B(2, doc.next_block_id_).Run();
    info.B(1, std::string("next_view")).B(2, doc.next_view_number_).Run();
    Q sh(db, "INSERT INTO drawing_sheets VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Q vw(db, "INSERT INTO drawing_views VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Q nt(db, "INSERT INTO drawing_notes VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Q tx(db, "INSERT INTO drawing_texts VALUES(?, ?, ?, ?, ?, ?, ?, ?)");
    Q sg(db, "INSERT INTO drawing_segments VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Q bl(db, "INSERT INTO drawing_blocks VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Q ov(db, "INSERT INTO drawing_overrides VALUES(?, ?, ?, ?, ?, ?)");
    // Model paths relative to the file being written (SaveAs2 writes before the path changes).
    const std::string& docPath = nativePath;
    // Positions restart at 0 for each owner. The row has no sheet number, so note ids must be
    // unique over the whole drawing, and block ids likewise.
    auto texts = [&](int kind, int owner, const std::vector<DrText>& ts) {
      int pos = 0;
      for (const auto& t : ts)
        tx.B(1, kind).B(2, owner).B(3, pos++).B(4, t.text).B(5, t.x).B(6, t.y).B(7, t.height).B(8, t.justification).Run();
    };
    // The list may hold shared or plain pointers; each element only has to dereference to a
    // DrSegmentData.
    auto segments = [&](int sheet, int kind, const std::string& owner, const auto& list) {
      int pos = 0;
      for (const auto& gp : list) {
        const DrSegmentData& g = *gp;
        // The blob order x0, y0, x1, y1, cx, cy, r is a contract with ReadDrawingTables, which
        // unpacks it by position.
        sg.B(1, sheet).B(2, kind).B(3, owner).B(4, pos++).B(5, g.type).B(6, g.full ? 1 : 0).B(7, g.dir)
            .Blob(8, {g.x0, g.y0, g.x1, g.y1, g.cx, g.cy, g.r}).B(9, g.colour).B(10, g.width).B(11, g.layer)
            .B(12, g.shown ? 1 : 0).Run();
      }
    };
    for (size_t i = 0; i < doc.sheets_.size(); ++i) {
      const DrSheetData& s = *doc.sheets_[i];
      // The index in sheets_ is both the sheet's position and the key its views, notes, blocks and
      // segments refer to. Reading the sheets back by pos gives the same indices.
      const int si = static_cast<int>(i);
      sh.B(1, si).B(2, s.name).B(3, s.width).B(4, s.height).B(5, s.scale1).B(6, s.scale2).B(7, s.template_path)
          .B(8, s.flag ? 1 : 0).Blob(9, s.format_lines).Run();
      segments(si, kOwnSheet, "", s.own->sketch);
      int pos = 0;
      for (const auto& v : s.views) {
        vw.B(1, si).B(2, pos++).B(3, v->name).B(4, RelativeTo(v->model, docPath))
            .B(5, v->orientation).B(6, v->x).B(7, v->y).B(8, v->scale).B(9, v->angle).Run();
        segments(si, kOwnView, v->name, v->sketch);
        // Overrides and view sketches find their view by sheet and name, so names must be distinct
        // within a sheet. Overrides have no position, so their order is not kept.
        for (const auto& o : v->overrides) ov.B(1, si).B(2, v->name).B(3, o.body).B(4, o.edge).B(5, o.colour).B(6, o.width).Run();
      }
      pos = 0;
      for (const auto& n : s.notes) {
        nt.B(1, si).B(2, pos++).B(3, n->id).B(4, n->name).B(5, n->layer).B(6, n->view).B(7, n->x).B(8, n->y)
            .B(9, n->angle).B(10, n->scale).B(11, n->colour).B(12, n->compound ? 1 : 0).B(13, n->draw_sketch ? 1 : 0)
            .B(14, n->font).B(15, n->bold ? 1 : 0).B(16, n->line_length).B(17, n->line_spacing)
            .B(18, n->next_height).B(19, n->shown ? 1 : 0).Run();
        texts(kOwnNote, n->id, n->texts);
        segments(si, kOwnNote, std::to_string(n->id), n->sketch);
      }
      pos = 0;
      for (const auto& b : s.blocks) {
        bl.B(1, si).B(2, pos++).B(3, b->id).B(4, b->path).B(5, b->x).B(6, b->y).B(7, b->angle).B(8, b->scale)
            .B(9, b->colour).B(10, b->view).B(11, b->layer).Run();
        texts(kOwnBlock, b->id, b->texts);
        // Blocks hold their segments by value, while sheets, views and notes hold pointers.
        // Gathering the addresses lets the same lambda write both; they stay valid because the
        // block is not changed meanwhile.
        std::vector<const DrSegmentData*> ptrs;
        for (const auto& g : b->segments) ptrs.push_back(&g);
        segments(si, kOwnBlock, std::to_string(b->id), ptrs);
      }
    }
  } catch (const SqlFault& f) {
    return f.what;
  }
  return "";
}

// Loads owners before what they own: sheets, then views, notes and blocks, then texts, segments
// and overrides. Returns an empty string on success or a message, in which case doc may be partly
// filled. The document's path_ must be set beforehand, since model paths are resolved against it.
std::string ReadDrawingTables(sqlite3* db, DrawingDoc& doc, Application&) {
  try {
    {
      Q q(db, "SELECT key, value FROM drawing_info");
      // An unknown key is ignored, and a missing one leaves the document's present value.
      while (q.Row()) {
        const std::string k = q.T(0);
        if (k == "current") doc.current_ = q.I(1);
        if (k == "next_note") doc.next_note_id_ = q.I(1);
        if (k == "next_block") doc.next_block_id_ = q.I(1);
        if (k == "next_view") doc.next_view_number_ = q.I(1);
      }
    }
    {
      Q q(db, "SELECT name, width, height, scale1, scale2, template, flag, format_lines FROM drawing_sheets ORDER BY pos");
      while (q.Row()) {
        DrSheetData* s = doc.AddSheet(q.T(0), q.D(1), q.D(2), q.T(5));
        s->scale1 = q.D(3), s->scale2 = q.D(4);
        s->flag = q.I(6) != 0;
        s->format_lines = q.Doubles(7);
        // Format lines come in groups of four numbers: 12 values pass, 10 are refused, and an
        // empty list is accepted.
        if (!(s->width > 0) || !(s->height > 0) || s->format_lines.size() % 4 != 0) return "feuille illisible";
      }
    }
    if (doc.sheets_.empty()) return "mise en plan sans feuille";
    // A bad sheet number in any child row ends the whole load through the SqlFault catch below.
    auto sheet = [&](int i) -> DrSheetData* {
      if (i < 0 || i >= static_cast<int>(doc.sheets_.size())) throw SqlFault{"feuille inconnue"};
      return doc.sheets_[i].get();
    };
    {
      Q q(db, "SELECT sheet, name, model, orientation, x, y, scale, angle FROM drawing_views ORDER BY sheet, pos");
      while (q.Row()) {
        auto v = std::make_shared<DrViewData>();
        v->name = q.T(1);
        const std::string stored = q.T(2);
        // Reverses RelativeTo: ../m/p stored in a drawing under /a/d becomes /a/m/p once
        // normalised. A path stored as absolute is used as it is.
        const fs::path p = fs::path(stored).is_absolute() ? fs::path(stored) : fs::path(doc.path_).parent_path() / stored;
        v->model = NativeOf(p.lexically_normal().string());
        v->orientation = q.T(3);
        v->x = q.D(4), v->y = q.D(5), v->scale = q.D(6), v->angle = q.D(7);
        if (!(v->scale > 0)) return "vue illisible";
        sheet(q.I(0))->views.push_back(v);
      }
    }
    // Indexes the same objects the sheets hold, so texts and segments added through the map appear
    // in the sheet's note.
    std::map<int, std::shared_ptr<DrNoteData>> notes;
    {
      Q q(db, "SELECT sheet, id, name, layer, view, x, y, angle, scale, colour, compound, draw_sketch, font, bold, "
              "line_length, line_spacing, next_height, shown FROM drawing_notes ORDER BY sheet, pos");
      while (q.Row()) {
        auto n = std::make_shared<DrNoteData>();
        n->id = q.I(1), n->name = q.T(2), n->layer = q.I(3), n->view = q.T(4);
        n->x = q.D(5), n->y = q.D(6), n->angle = q.D(7), n->scale = q.D(8), n->colour = q.L(9);
        n->compound = q.I(10) != 0, n->draw_sketch = q.I(11) != 0, n->font = q.T(12), n->bold = q.I(13) != 0;
        n->line_length = q.D(14), n->line_spacing = q.D(15), n->next_height = q.D(16), n->shown = q.I(17) != 0;
        notes[n->id] = n;
        sheet(q.I(0))->notes.push_back(n);
      }
    }
    std::map<int, std::shared_ptr<DrBlockData>> blocks;
    {
      Q q(db, "SELECT sheet, id, path, x, y, angle, scale, colour, view, layer FROM drawing_blocks ORDER BY sheet, pos");
      while (q.Row()) {
        auto b = std::make_shared<DrBlockData>();
        b->id = q.I(1), b->path = q.T(2), b->x = q.D(3), b->y = q.D(4), b->angle = q.D(5), b->scale = q.D(6);
        b->colour = q.L(7), b->view = q.T(8), b->layer = q.I(9);
        blocks[b->id] = b;
        sheet(q.I(0))->blocks.push_back(b);
      }
    }
    {
      Q q(db, "SELECT owner_kind, owner, text, x, y, height, justification FROM drawing_texts "
              "ORDER BY owner_kind, owner, pos");
      while (q.Row()) {
        DrText t;
        t.text = q.T(2), t.x = q.D(3), t.y = q.D(4), t.height = q.D(5), t.justification = q.I(6);
        // The count test comes first because operator[] on a missing id would insert a null
        // pointer and then dereference it.
        if (q.I(0) == kOwnNote && notes.count(q.I(1))) notes[q.I(1)]->texts.push_back(t);
        else if (q.I(0) == kOwnBlock && blocks.count(q.I(1))) blocks[q.I(1)]->texts.push_back(t);
        else return "texte sans propriétaire";
      }
    }
    {
      // Owners sort as text, "10" before "2", which is harmless: only the order by pos within one
      // owner matters.
      Q q(db, "SELECT sheet, owner_kind, owner, type, full, dir, coords, colour, width, layer, shown "
              "FROM drawing_segments ORDER BY sheet, owner_kind, owner, pos");
      while (q.Row()) {
        DrSegmentData g;
        g.type = q.I(3), g.full = q.I(4) != 0, g.dir = q.I(5);
        const auto c = q.Doubles(6);
        if (c.size() != 7) return "esquisse illisible";
        g.x0 = c[0], g.y0 = c[1], g.x1 = c[2], g.y1 = c[3], g.cx = c[4], g.cy = c[5], g.r = c[6];
        g.colour = q.L(7), g.width = q.I(8), g.layer = q.I(9), g.shown = q.I(10) != 0;
        DrSheetData* s = sheet(q.I(0));
        const std::string owner = q.T(2);
        auto seg = std::make_shared<DrSegmentData>(g);
        switch (q.I(1)) {
          case kOwnSheet: s->own->sketch.push_back(seg); break;
          case kOwnView: {
            bool found = false;
            for (auto& v : s->views)
              if (v->name == owner) v->sketch.push_back(seg), found = true;
            if (!found) return "esquisse de vue sans vue";
            break;
          }
          case kOwnNote: {
            const int id = std::atoi(owner.c_str());
            if (!notes.count(id)) return "esquisse de note sans note";
            notes[id]->sketch.push_back(seg);
            break;
          }
          case kOwnBlock: {
            const int id = std::atoi(owner.c_str());
            if (!blocks.count(id)) return "esquisse de bloc sans bloc";
            // Blocks take a copy of the segment; the other owners share the allocated one.
            blocks[id]->segments.push_back(g);
            break;
          }
          default: return "esquisse illisible";
        }
      }
    }
    {
      Q q(db, "SELECT sheet, view, body, edge, colour, width FROM drawing_overrides");
      // An override whose view name matches nothing is skipped, unlike a sketch segment, which
      // makes the load fail. An unknown sheet is still an error.
      while (q.Row())
        for (auto& v : sheet(q.I(0))->views)
          if (v->name == q.T(1)) v->overrides.push_back({q.I(2), q.I(3), q.L(4), q.I(5)});
    }
  } catch (const SqlFault& f) {
    return "fichier illisible : " + f.what;
  } catch (const ColumnFault& f) {
    return "fichier illisible : " + f.what;
  }
  // With three sheets, 0 to 2 are kept, while -1 or 3 falls back to the first sheet, which exists
  // because an empty drawing was refused above.
  if (doc.current_ < 0 || doc.current_ >= doc.SheetCount()) doc.current_ = 0;
  doc.RebuildFeatures();
  // The views' lines come from their models, loaded now (a missing model leaves its view empty).
  try {
    for (auto& s : doc.sheets_)
      for (auto& v : s->views) doc.ComputeView(*v);
  } catch (const rt::RuntimeError& e) {
    return "vue illisible : " + e.Description;
  }
  return "";
}

void DrawingDoc::WriteFile(const std::string& nativePath) { WriteDocFile(*this, nativePath); }

}  // namespace cad
