#pragma once
// Module values of SimBridge, shared by every ClassNCS object, and its small routines:
// number text, names, values of "key = value" lines and the frame changes of a component.

#include <memory>
#include <string>
#include <vector>

namespace rt {
class TextWriter;
}

namespace simbridge {

struct ModuleNCS {
  std::string RepUsers;
  std::string NomGamme;
  std::string VersionNCS;
  std::string RevisionSW;
  bool Preference70 = false, Preference72 = false;
  std::string RepBride, RepBrut, RepGamme, RepModele, RepOutil, RepPiece, RepProgramme;
  // The transform of the component whose stock is being computed (16 values, metres).
  std::vector<double> TransfoComposant;
  // The tool library while the tools of a job are appended.
  std::shared_ptr<rt::TextWriter> Librairie;
};

ModuleNCS& Module();

// A number to the nearest thousandth, "." as decimal point, no trailing zeros: 0.25, -12.5, 100.
std::string TexteNombre(double v);
// The file name of a path without folder and extension ("C:\Prog\P123.nc" gives P123).
std::string ExtraireNom(const std::string& path);
// The rest of a line from a position (1 the first), trimmed, less one leading "=" and trimmed
// again; "" for a position below 1.
std::string ExtraireValeur(const std::string& line, int position);
// The leading number of a text ("8.4.1" reads 8.4, "" reads 0).
double NombreDebut(const std::string& s);
// The plain form of a number: a blank before a number not negative (rt::Str).
std::string Plain(double v);

// A direction of the general frame in the frame of the component of TransfoComposant.
void VecteurGeneralVersPiece(double x, double y, double z, double& rx, double& ry, double& rz);
// A point of that component's frame in the general frame (metres).
void PointPieceVersGeneral(double x, double y, double z, double& rx, double& ry, double& rz);

// A Windows or native path of the system as a native path text.
std::string Natif(const std::string& path);

}  // namespace simbridge
