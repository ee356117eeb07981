#pragma once
// The CAM data model: one document per assembly with its phases, origins, machining entities,
// operations, tools and components. Records are shared objects (a record may sit in two
// documents at once) held by std::shared_ptr; they refer to one another by number. A new
// record holds zeros and empty texts.
// Units: operation and tool lengths in millimetres, angles in degrees; the current geometry,
// profiles and toolpath values in metres.

#include <functional>
#include <memory>
#include <string>

#include "model/fields.h"
#include "runtime/collection.h"
#include "runtime/values.h"

namespace rt {
class StagedFiles;
}

// Wire-library objects the data model holds by reference.
class LintraPath;
class LintraWire;

// clang-format off
#define MODELE_PHASE_FIELDS(F)                                                              \
  F(String, Comment) F(String, DesignPhase) F(String, FichCN) F(String, Machine)           \
  F(Long, NumPhase) F(String, NumProg) F(Integer, Procede) F(Double, TMontage) F(Double, Tc) \
  F(Double, Ti) F(Integer, TypeMachine) F(String, TypePhase)

#define MODELE_ORIGINE_FIELDS(F)                                                            \
  F(Double, AngleA) F(Double, AngleB) F(Double, AngleC) F(Integer, CodeOrigine)             \
  F(Double, DecalX) F(Double, DecalY) F(Double, DecalZ) F(String, NomComposant) F(String, Nom) \
  F(Long, NumOrigine) F(Long, NumPhase)                                                     \
  F(Double, Transfo0) F(Double, Transfo1) F(Double, Transfo2) F(Double, Transfo3)           \
  F(Double, Transfo4) F(Double, Transfo5) F(Double, Transfo6) F(Double, Transfo7)           \
  F(Double, Transfo8) F(Double, Transfo9) F(Double, Transfo10) F(Double, Transfo11)         \
  F(Double, Transfo12) F(Double, Transfo13) F(Double, Transfo14) F(Double, Transfo15)

#define MODELE_ENTITE_FIELDS(F)                                                             \
  F(Long, IDEU) F(Integer, Indicateur) F(String, NomComposant) F(String, NomEU)             \
  F(Long, NumPhase) F(Integer, TypeEU)

#define MODELE_OPERATION_FIELDS(F)                                                          \
  F(Integer, Accostage) F(Double, AnglePlonge) F(Double, AngBal) F(Integer, Approche)       \
  F(Integer, Arrosage) F(Integer, Aval) F(Integer, Balayage) F(Integer, CercleFinal)        \
  F(Integer, Cor1) F(Integer, CorAvance) F(Integer, DegageZ) F(Integer, Degagement)         \
  F(Double, Depasse) F(Integer, Deport) F(Double, DerPasse) F(Double, Diam)                 \
  F(Integer, EUordre) F(Integer, EUout) F(Integer, Etat) F(Double, Fb) F(Integer, Ferme)    \
  F(Double, Fz) F(Double, GardeAccoste) F(Double, GardeAccoste2) F(Double, GardeDegage)     \
  F(Double, GardeDegage2) F(Double, GardeZ) F(Long, IDEU) F(Long, IDOper) F(Integer, NbPasse) \
  F(String, NomEU) F(String, NomOper) F(Integer, NumCyl) F(Long, NumOrigine) F(Long, NumOutil) \
  F(Long, OrdreOutil) F(Double, OrigAngleA) F(Double, OrigAngleB) F(Double, OrigAngleC)     \
  F(Long, OrigineCreation) F(Double, Pas) F(Double, Passe) F(Double, ProfFilet)             \
  F(Double, Profondeur) F(Double, ProlongDebut) F(Double, ProlongFin) F(Double, Recouvre)   \
  F(Integer, SensFilet) F(Integer, SensRot) F(Double, SurepPlonge) F(Double, SurepXY)       \
  F(Double, SurepZ) F(String, TexteLibre1) F(String, TexteLibre2) F(Integer, TypeEbauche)   \
  F(String, TypeFilet) F(Integer, Typoper) F(Integer, UsineGorge) F(Double, ValeurCN)       \
  F(Double, ValeurCN1) F(Double, ValeurCN2) F(Double, ValeurCN3) F(Double, Vc) F(Double, Vcc) \
  F(Double, Vf) F(Double, VfAccost) F(Double, VfPlonge) F(Double, Xsecu) F(Double, Zsecu)

#define MODELE_OUTIL_FIELDS(F)                                                              \
  F(Double, AdaptD1) F(Double, AdaptD2) F(Double, AdaptL1) F(Double, AdaptL2)               \
  F(String, Adaptateur1) F(String, Adaptateur2) F(Double, AnglePlonge) F(Double, AnglePointe) \
  F(Double, AngleRemonte) F(Double, ApMaxi) F(Integer, Arrosage) F(Double, AttacheD1)       \
  F(Double, AttacheD2) F(Double, AttacheL1) F(Double, AttacheL2) F(String, Attachement)     \
  F(String, BanqueCoupe) F(String, Bibliotheque) F(Integer, CodeTour) F(Integer, Cor1)      \
  F(Integer, Cor2) F(Double, DecCor2X) F(Double, DecCor2Z) F(String, Designation)           \
  F(Double, DiamCorps) F(Double, Diametre) F(Double, DimPlaquette) F(String, FamilOutil)    \
  F(Double, Fb) F(String, FichOutil) F(Double, FreqMax) F(Double, Fz) F(Double, HauteurCorps) \
  F(Long, IdOutil) F(Long, Index) F(Long, IndexBC) F(Double, JaugeX) F(Double, JaugeZ)      \
  F(Double, K) F(Double, Kr) F(Double, LongOutil) F(Double, LongTotale) F(Double, LongUtil) \
  F(Integer, Nature) F(Integer, NbDents) F(String, NomComposant) F(Long, NumOrdre)          \
  F(Integer, NumOutil) F(Long, NumPhase) F(Integer, NumPot) F(Integer, Numbroche)           \
  F(Integer, OptAdapt) F(Integer, OptAttache) F(Integer, OutilTournant) F(String, Plaquette) \
  F(String, PorteOutil) F(Integer, Position) F(Double, RayonBec) F(String, Reference)       \
  F(Double, Section) F(Integer, SensRot) F(String, SousFamilOutil) F(Double, T)             \
  F(String, Tirette) F(String, TypePlaquette) F(Integer, VcConstante) F(Double, Vc)         \
  F(Double, VfAccost) F(Double, VfMaxi) F(Double, VfPlonge) F(Double, Vf) F(Double, diam2)

#define MODELE_MACHINE_FIELDS(F) F(String, NomMachine) F(Long, NumMachine) F(Integer, TypeMachine)

#define MODELE_COMPOSANT_FIELDS(F)                                                          \
  F(String, CompBrut) F(Double, DimBrutX) F(Double, DimBrutY) F(Double, DimBrutZ)           \
  F(Double, Durete) F(String, InfoMatiere1) F(String, InfoMatiere2) F(String, Libelle)      \
  F(String, MAP) F(Integer, MIP) F(String, MIP1) F(String, MIP2) F(String, MIP3)            \
  F(String, MatISO) F(String, Matiere) F(Integer, Mobilite) F(String, NomComposant)         \
  F(Long, NumPhase) F(String, PortePiece) F(Double, Rm) F(Double, SurepXm) F(Double, SurepXp) \
  F(Double, SurepYm) F(Double, SurepYp) F(Double, SurepZm) F(Double, SurepZp)               \
  F(String, TypeBrut) F(Integer, TypeComposant) F(Integer, TypeMatiere)

#define MODELE_DOCUMENT_FIELDS(F)                                                           \
  F(String, Ensemble) F(Long, NumOrigineCour) F(Long, NumPhaseCour) F(String, Operateur)    \
  F(String, Piece) F(String, Reference) F(String, Serie)
// clang-format on

// Records are shared objects: not copyable (copies of records are made member by member, as
// the system does, through the field tables).
#define MODEL_RECORD_NO_COPY(Record)      \
  Record() = default;                     \
  Record(const Record&) = delete;         \
  Record& operator=(const Record&) = delete;

class ModelePhase {
public:
  MODEL_RECORD_NO_COPY(ModelePhase)
  MODEL_RECORD_FIELDS(ModelePhase, MODELE_PHASE_FIELDS)
  // Other names of the same members.
  ::model::Long& IDPhase = NumPhase;
  ::model::String& Designation = DesignPhase;
};

class ModeleOrigine {
public:
  MODEL_RECORD_NO_COPY(ModeleOrigine)
  MODEL_RECORD_FIELDS(ModeleOrigine, MODELE_ORIGINE_FIELDS)
};

class ModeleEntite {
public:
  MODEL_RECORD_NO_COPY(ModeleEntite)
  MODEL_RECORD_FIELDS(ModeleEntite, MODELE_ENTITE_FIELDS)
  // Identifiers of its operations in the entity's order, names of its faces, its profiles.
  std::shared_ptr<rt::Collection<::model::Long>> colIDOper =
      std::make_shared<rt::Collection<::model::Long>>();
  std::shared_ptr<rt::Collection<std::string>> colFace =
      std::make_shared<rt::Collection<std::string>>();
  rt::Values colProfils = rt::NewValues();
};

class ModeleOperation {
public:
  MODEL_RECORD_NO_COPY(ModeleOperation)
  MODEL_RECORD_FIELDS(ModeleOperation, MODELE_OPERATION_FIELDS)
  // The toolpath: values in profile record layout (live collections the strategies fill) and
  // the wires built from them.
  rt::Values colTrajet = rt::NewValues();
  rt::Values colTrajet2 = rt::NewValues();
  std::shared_ptr<LintraPath> FilTrajet;
  std::shared_ptr<LintraPath> FilTrajet2;
};

class ModeleOutil {
public:
  MODEL_RECORD_NO_COPY(ModeleOutil)
  MODEL_RECORD_FIELDS(ModeleOutil, MODELE_OUTIL_FIELDS)
  // An object the tool dialog attaches to the tool; not part of the document file.
  std::shared_ptr<void> Objet;
};

class ModeleMachine {
public:
  MODEL_RECORD_NO_COPY(ModeleMachine)
  MODEL_RECORD_FIELDS(ModeleMachine, MODELE_MACHINE_FIELDS)
};

class ModeleComposant {
public:
  MODEL_RECORD_NO_COPY(ModeleComposant)
  MODEL_RECORD_FIELDS(ModeleComposant, MODELE_COMPOSANT_FIELDS)
};

template <class R>
using ModeleCollection = std::shared_ptr<rt::Collection<std::shared_ptr<R>>>;

class ModeleDocument {
public:
  ModeleDocument() = default;
  ModeleDocument(const ModeleDocument&) = delete;
  ModeleDocument& operator=(const ModeleDocument&) = delete;

  MODEL_RECORD_FIELDS(ModeleDocument, MODELE_DOCUMENT_FIELDS)

  ModeleCollection<ModelePhase> Phases = New<ModelePhase>();
  ModeleCollection<ModeleEntite> Entites = New<ModeleEntite>();
  ModeleCollection<ModeleOrigine> Origines = New<ModeleOrigine>();
  ModeleCollection<ModeleOperation> Operations = New<ModeleOperation>();
  ModeleCollection<ModeleOutil> Outils = New<ModeleOutil>();
  ModeleCollection<ModeleComposant> Composants = New<ModeleComposant>();

  // The current geometry: profile values of the last selection (metres), with the face names
  // of the selection among them.
  rt::Values GeomCour = rt::NewValues();
  // The wires the host draws.
  std::shared_ptr<rt::Collection<std::shared_ptr<LintraWire>>> colAffichage =
      std::make_shared<rt::Collection<std::shared_ptr<LintraWire>>>();

  // Other names of the same members.
  rt::Values& Geometrie = GeomCour;
  ::model::Long& OrigineCour = NumOrigineCour;

  // Writes the whole document into a file; the file is replaced only once complete.
  void Sauver(const std::string& path);
  // Ours: writes the document for `path` into a temporary added to `files`, which replace
  // their targets together (the host saves an assembly and its CAM document as a pair).
  void StageSave(const std::string& path, rt::StagedFiles& files);
  // Reads a document file written by Sauver. A missing, foreign, newer, truncated or corrupt
  // file raises a RuntimeError naming the file and the fault; the document is then unchanged.
  void Charger(const std::string& path);
  // Records were added, copied or deleted, or the current origin changed: the host refreshes
  // what it shows. Observers subscribe through OnMiseAJour.
  void MiseAJour();
  std::function<void()> OnMiseAJour;

private:
  template <class R>
  static ModeleCollection<R> New() {
    return std::make_shared<rt::Collection<std::shared_ptr<R>>>();
  }
};

namespace model {

// The bytes of a toolpath object in the document file, and back (nullptr for bytes that do
// not form one).
std::string EncodePath(const LintraPath& path);
std::shared_ptr<LintraPath> DecodePath(const std::string& bytes);

// Copies every plain member of a record into another (collections and wires are not copied).
template <class R>
void CopyFields(const R& from, R& to) {
  for (const auto& f : R::Fields())
    std::visit([&](auto m) { to.*m = from.*m; }, f.member);
}

}  // namespace model
