// Profile text file: one value per line, in the locale-independent number form.
#include "geometry/ClassGeom.h"
#include "runtime/errors.h"
#include "runtime/msgbox.h"
#include "runtime/numtext.h"
#include "runtime/paths.h"
#include "runtime/textfile.h"

namespace vektrajet {

void ClassGeom::Save(const std::string& nomfich) {
  try {
    // Written beside the target and renamed over it on Close, so a failure never leaves
    // half a file.
    rt::TextWriter out(rt::NativePath(nomfich), rt::Encoding::Cp1252, true);
    const long n = col().Count();
    for (long i = 1; i <= n; ++i) out.WriteLine(rt::Str(v(i)));
    out.Close();
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Sauvegarde dans un fichier", e.Description);
  }
}

void ClassGeom::Load(const std::string& nomfich) {
  try {
    col().Clear();
    const auto path = rt::NativePath(nomfich);
    if (!rt::FindNormalFile(path)) {
      rt::MsgBox("Fichier non trouvé", rt::vbOKOnly, "");
      return;
    }
    rt::TextReader in(path);
    while (!in.AtEndOfStream()) col().Add(rt::Val(in.ReadLine()));
    in.Close();
    rt::MsgBox("Nombre de vertex chargés = " + std::to_string(col().Count()), rt::vbOKOnly, "");
  } catch (const rt::RuntimeError& e) {
    rt::ErrorBox("Chargement depuis un fichier", e.Description);
  }
}

}  // namespace vektrajet
