#include "runtime/errors.h"

#include <limits>
#include <mutex>
#include <new>
#include <vector>

namespace rt {

namespace {
struct Entry {
  int number;
  const char* text;
};
// Descriptions as the French run-time gives them.
constexpr Entry kDescriptions[] = {
    {3, "Return sans GoSub"},
    {5, "Argument ou appel de procédure incorrect"},
    {6, "Dépassement de capacité"},
    {7, "Mémoire insuffisante"},
    {9, "L'indice n'appartient pas à la sélection"},
    {10, "Ce tableau est fixe ou temporairement verrouillé"},
    {11, "Division par zéro"},
    {13, "Type incompatible"},
    {14, "Espace de chaîne insuffisant"},
    {28, "Espace pile insuffisant"},
    {35, "Sub ou Function non définie"},
    {48, "Erreur de chargement de la DLL"},
    {51, "Erreur interne"},
    {52, "Nom ou numéro de fichier incorrect"},
    {53, "Fichier introuvable"},
    {54, "Mode d'accès au fichier incorrect"},
    {55, "Fichier déjà ouvert"},
    {57, "Erreur d'entrée/sortie sur périphérique"},
    {58, "Ce fichier existe déjà"},
    {61, "Disque plein"},
    {62, "L'entrée dépasse la fin de fichier"},
    {67, "Trop de fichiers"},
    {68, "Périphérique non disponible"},
    {70, "Permission refusée"},
    {71, "Disque non prêt"},
    {74, "Impossible de renommer avec un lecteur différent"},
    {75, "Erreur d'accès au chemin/fichier"},
    {76, "Chemin d'accès introuvable"},
    {91, "Variable objet ou variable de bloc With non définie"},
    {92, "Boucle For non initialisée"},
    {94, "Utilisation incorrecte de Null"},
    {321, "Format de fichier incorrect"},
    {380, "Valeur de propriété non valide"},
    {424, "Objet requis"},
    {429, "Un composant ActiveX ne peut pas créer un objet"},
    {438, "Cet objet ne gère pas cette propriété ou cette méthode"},
    {440, "Erreur Automation"},
    {457, "Cette clé est déjà associée à un élément de cette collection"},
};
}  // namespace

std::string ErrorDescription(int number) {
  for (const auto& e : kDescriptions)
    if (e.number == number) return e.text;
  if (number == 0) return "";
  return "Erreur définie par l'application ou par l'objet";
}

RuntimeError::RuntimeError(int number, std::string description)
    : std::runtime_error(description), Number(number), Description(std::move(description)) {}

RuntimeError::RuntimeError(int number) : RuntimeError(number, ErrorDescription(number)) {}

void Raise(int number) { throw RuntimeError(number); }
void Raise(int number, const std::string& description) { throw RuntimeError(number, description); }

namespace {
std::mutex& TranslatorsLock() {
  static std::mutex m;
  return m;
}
std::vector<ErrorTranslator>& Translators() {
  static std::vector<ErrorTranslator> t;
  return t;
}
RuntimeError WithText(int number, const char* text) {
  const std::string what = text ? text : "";
  return RuntimeError(number, what.empty() ? ErrorDescription(number) : ErrorDescription(number) + " (" + what + ")");
}
}  // namespace

void AddErrorTranslator(ErrorTranslator t) {
  std::lock_guard<std::mutex> lock(TranslatorsLock());
  for (ErrorTranslator x : Translators())
    if (x == t) return;
  Translators().push_back(t);
}

RuntimeError CurrentError() {
  const std::exception_ptr p = std::current_exception();
  if (!p) return RuntimeError(errInternal);
  try {
    std::rethrow_exception(p);
  } catch (const RuntimeError& e) {
    return e;
  } catch (const std::bad_alloc&) {
    return RuntimeError(errOutOfMemory);
  } catch (const std::out_of_range& e) {
    return WithText(errOverflow, e.what());
  } catch (const std::overflow_error& e) {
    return WithText(errOverflow, e.what());
  } catch (const std::length_error& e) {
    return WithText(errOverflow, e.what());
  } catch (const std::exception& e) {
    return WithText(errInternal, e.what());
  } catch (...) {
  }
  std::vector<ErrorTranslator> copy;
  {
    std::lock_guard<std::mutex> lock(TranslatorsLock());
    copy = Translators();
  }
  RuntimeError out(errInternal);
  for (ErrorTranslator t : copy)
    if (t(p, out)) return out;
  return RuntimeError(errInternal);
}

double Div(double a, double b) {
  Checked(a);
  Checked(b);
  if (b == 0.0) Raise(a == 0.0 ? errOverflow : errDivisionByZero);
  return Checked(a / b);
}

double Sqr(double x) {
  Checked(x);
  if (x < 0.0) Raise(errInvalidCall);
  return std::sqrt(x);
}

double Log(double x) {
  Checked(x);
  if (x <= 0.0) Raise(errInvalidCall);
  return std::log(x);
}

double AtnDiv(double y, double x) { return std::atan(Div(y, x)); }

namespace {
template <class I>
I RoundChecked(double v) {
  Checked(v);
  // Round half to even, then range-check the rounded value.
  double r = std::nearbyint(v);  // default rounding mode is to nearest, ties to even
  if (r < static_cast<double>(std::numeric_limits<I>::min()) ||
      r > static_cast<double>(std::numeric_limits<I>::max()))
    Raise(errOverflow);
  return static_cast<I>(r);
}
}  // namespace

std::int16_t CInt(double v) { return RoundChecked<std::int16_t>(v); }
std::int32_t CLng(double v) { return RoundChecked<std::int32_t>(v); }

}  // namespace rt
