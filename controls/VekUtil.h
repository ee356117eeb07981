#pragma once
// Shared pieces of the control library VEK_Roza: the number text and reading of every field,
// the library's named icons, the installed pictures, positions in twips and the error trap.

#include <functional>
#include <string>
#include <vector>

class QAbstractButton;
class QLabel;
class QString;
class QWidget;
class QPixmap;

namespace vek {

// Number text of every computed value a control shows (the one implementation of CorvaneUtil).
std::string FormatNombre(double x);
QString Texte(double x);
// Number reading of every field or label: the runtime's lenient reader ("12,5" reads 12).
double Nombre(const QString& text);

// Twips of the form designer: 15 a pixel. A placed widget keeps its twips as the properties
// "twipsLeft", "twipsTop" (and "twipsWidth", "twipsHeight" when given), read back by TwipsOf.
void Place(QWidget* w, int left, int top, int width = -1, int height = -1);
int TwipsLeft(const QWidget* w);
int TwipsTop(const QWidget* w);
int TwipsWidth(const QWidget* w);
int TwipsHeight(const QWidget* w);

// The library's named 32 x 32 icons (names compared without regard to case). An unknown name
// raises 326, as loading a missing resource did.
bool EstIcone(const std::string& name);
QPixmap Icone(const std::string& name);
// Shows a named icon on a button and keeps the name in its "image" property; Efface clears it.
void MontreIcone(QAbstractButton* b, const std::string& name);
void EffaceIcone(QAbstractButton* b);
// The name of the icon or picture a holder shows ("" when none).
std::string NomImage(const QWidget* w);

// Shows the installed picture chbmp + "jpeg\" + name + ".jpg", else chbmp + "bmp\" + name +
// ".bmp", else clears the picture. A name that would leave the folder (a separator or "..")
// loads nothing. The holder keeps the name in "image" and the file in "fichier" ("" when
// nothing was loaded). Returns whether a file was loaded.
bool MontreImage(QLabel* l, const std::string& chbmp, const std::string& name);
// A name of a file inside its folder: no separator, no "..".
bool NomSur(const std::string& name);

// Callouts: a box without room for a caption carries a small mark (its number or letter) on the
// side towards the middle of its panel, and a legend under the control says in words what each
// mark's box sets. The legend is a few columns of "mark  caption" lines, filled column by column.
QLabel* NouvelleMarque(QWidget* parent, const QString& name, const QString& code);
void PlaceMarque(QLabel* marque, const QWidget* boite);
void RemplitLegende(QLabel* const* colonnes, int n, const std::vector<QString>& lignes);

// Error trap of the library: runs body; a run-time error (or any other exception) is reported
// in a critical box with the title and the text made from the step text and the error's
// description by format; returns false when trapped.
using Message = std::function<std::string(const std::string& description)>;
bool Piege(const std::string& title, const Message& format, const std::function<void()>& body);
// The two usual messages: the step text alone, or the step text, CR LF and the description.
Message EtapeSeule(const std::string& step);
Message EtapeEtDescription(const std::string& step);

inline constexpr const char* kTitreRoza = "ERREUR VEKRoza";
inline constexpr const char* kTitreArdel = "ERREUR ARDEL";

}  // namespace vek
