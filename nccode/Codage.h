#pragma once
// The NC code generator: Codage turns the current phase of a CAM document into its NC program
// and machining-time file through a post-processor definition.

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/collection.h"
#include "runtime/values.h"

class ModeleDocument;

// A turning contour of the generator, written once and referred to by the turning cycles.
class classProfil {
public:
  std::int16_t IDProfil = 0;
  std::int16_t IDEU = 0;
  std::shared_ptr<rt::Collection<std::int32_t>> colIDOper =
      std::make_shared<rt::Collection<std::int32_t>>();
  std::int16_t NbrePoints = 0;
  rt::Values colPt = rt::NewValues();
  rt::Values colBrut = rt::NewValues();
  std::int16_t Etat = 0;
  std::int16_t Inverse = 0;
  std::int16_t Debut = 0;
  std::int16_t Fin = 0;
  double decZ = 0.0;
};

class Codage {
public:
  // Set by the caller before Coder.
  std::string chPP;       // folder holding the post-processor folders, ending with "\" or "/"
  std::string fichCN;     // NC file path; Coder leaves the upper-case bare name in it
  std::string nompp;      // post-processor name
  std::string Operateur, Piece, Reference, Ensemble;
  std::string NumProg;
  std::shared_ptr<ModeleDocument> doc;

  // Writes the NC file and the time file of the document's current phase. Returns the NC
  // file's path, or an empty text when no complete program was written.
  std::string Coder();

  // Profile services: the first profile of a list turned end for end in place, and a turning
  // profile with its grooves bridged (into cgSG). False after a reported error.
  bool Reverse(const rt::Values& colgeom);
  bool ProfilSansGorge(const rt::Values& colgeom, const rt::Values& cgSG);
};

// Upper case without accents, for every text that goes into a text variable.
std::string Majuscules(const std::string& s);
