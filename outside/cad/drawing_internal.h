#pragma once
// Private to the drawing sources of the CAD host.
#include <sqlite3.h>

#include <string>

#include "cad/cad_internal.h"

namespace cad {

// A body shown in a view, in the model frame (an assembly's component moved into it).
struct DrBody {
  std::shared_ptr<Topo> topo;
};

// A sheet format read from a "*.Slddrt" file (metres).
struct DrSheetFormat {
  double width = 0, height = 0;
  std::vector<double> lines;  // x0, y0, x1, y1 per line
  std::vector<DrFormatNote> notes;
};

// Readers of our text formats; a missing, foreign or corrupt file raises a RuntimeError
// naming the file, the line and the fault.
DrSheetFormat ReadSheetFormat(const std::string& nativePath);
std::shared_ptr<DrBlockData> ReadSymbol(const std::string& nativePath);

// Layout of a note's texts on the sheet: one entry per line, and the box of them all.
std::vector<DrTextLine> NoteLines(const DrNoteData& n, const DrawingDoc& doc, double box[4]);

// Sheet point of a point of a view's own sketch (view units).
void ViewToSheet(const DrViewData& v, double px, double py, double& x, double& y);

// Drawing tables of the document file: "" when done, else the fault.
std::string WriteDrawingTables(sqlite3* db, DrawingDoc& doc, const std::string& nativePath);
std::string ReadDrawingTables(sqlite3* db, DrawingDoc& doc, Application& app);

// The model document of a view, loaded when needed (nothing when it cannot be).
std::shared_ptr<ModelDoc> ViewModel(Application& app, const std::string& nativePath, std::string& fault);

}  // namespace cad
