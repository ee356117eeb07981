/*
 * Looks up the French caption and tooltip of a dialog box, or the caption of a toolbar button, in
 * constant tables keyed by control name, and ties a caption label to its box. The lookups return
 * pointers into static text, so callers neither copy nor free it, and an unknown name gives empty
 * strings instead of null. The tie is an event filter owned by the box: it copies each explicit
 * show or hide of the box to the label. The lookups and the tie share no state, so a caller can
 * use either without the other.
 */
#include "tools/DlgOutilLegendes.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <cstring>

namespace vekoutil {

namespace {

// One row of the caption table: the control name used as the key, then the pair handed back for
// it.
struct Ligne {
  const char* champ;
  Legende l;
};

// Searched from top to bottom by LegendeChamp, so if a name appeared twice the upper row would
// win. Otherwise the order has no effect. A key must match the control's object name exactly, case
// included, or the box gets the empty pair.
const Ligne kLegendes[] = {
    {"tbNomOutil", {"Désignation", "Désignation de l'outil"}},
    {"tbRefOutil", {"Référence", "Référence outil"}},
    {"tbDiam", {"Diamètre", "Diamètre de l'outil en mm"}},
    {"tbLongUtil", {"Longueur utile", "Longueur utile en mm"}},
    {"tbDimPlaquette", {"Dimension plaquette", "Dimension de plaquette en mm"}},
    {"tbRayonBec", {"Rayon de bec", "Rayon du bec de l'outil en mm"}},
    {"tbRayPlaq", {"Rayon plaquette", "Rayon de la plaquette en mm"}},
    {"tbNbDent", {"Nombre de dents", "Nombre de dents de l'outil"}},
    {"tbDiam2", {"Second diamètre", "Second diamètre de l'outil (queue ou pointe) en mm"}},
    {"tbAnglePointe", {"Angle de pointe", "Angle de pointe en degrés"}},
    {"tbKr", {"Angle de direction Kr", "Angle de direction d'arête Kr en degrés"}},
    {"tbDecCor2X", {"Décalage correcteur 2 en X", "Décalage du second correcteur en X, en mm"}},
    {"tbDecCor2Z", {"Décalage correcteur 2 en Z", "Décalage du second correcteur en Z, en mm"}},
    {"tbSection", {"Section du corps", "Section du corps de l'outil en mm"}},
    {"tbTypePlaq", {"Type de plaquette", "Forme de la plaquette (C, D, S, T, V, W…)"}},
    {"tbNomFich", {"Fichier du modèle", "Nom du fichier de la pièce qui représente l'outil"}},
    {"tbNumOut", {"Numéro d'outil", "Numéro d'outil dans le magasin de la machine"}},
    {"tbCor1", {"Correcteur", "Numéro de correcteur d'outil"}},
    {"tbCor2", {"Correcteur 2", "Numéro du second correcteur d'outil"}},
    {"tbJaugeX", {"Jauge X", "Jauge de l'outil en X, en mm"}},
    {"tbJaugeZ", {"Jauge Z", "Jauge de l'outil en Z, en mm"}},
    {"tbJaugeZ2", {"Jauge de longueur", "Jauge de Longueur"}},
    {"tbVc", {"Vc m/min", "Vitesse de coupe en m/min"}},
    {"tbFb", {"N tr/min", "Fréquence de broche en tr/min"}},
    {"tbFreqMax", {"Fréquence maxi tr/min", "Fréquence de broche maxi en tr/min"}},
    {"tbFz", {"Avance f", "Avance en mm/tr ou mm/dent"}},
    {"tbVf", {"Vf mm/min", "Vitesse d'avance en mm/min"}},
    {"tbVfPlonge", {"Avance de plongée", "Vitesse d'avance en plongée en mm/min"}},
    {"tbVfAccost", {"Avance d'accostage", "Vitesse d'avance pendant l'accostage en mm/min"}},
    {"tbVfMaxi", {"Avance maxi", "Vitesse d'avance maxi en mm/min"}},
    {"tbApMaxi", {"Profondeur de passe maxi", "Profondeur de passe maxi en mm"}},
    {"tbFRugo", {"Avance pour la rugosité", "Avance en mm/tr"}},
    {"tbDiamPiece", {"Diamètre pièce", "Diamètre de la pièce en mm"}},
    {"tbNature", {"Nuance", "Nuance (matière) de l'outil"}},
    {"tbK", {"Taylor K", "Coefficient K de la loi d'usure de Taylor"}},
    {"tbT", {"Durée de vie T", "Durée de vie de l'outil en minutes (loi de Taylor)"}},
    {"tbIndex", {"N° en bibliothèque", "Numéro de l'outil dans sa bibliothèque"}},
    {"tbAnglePlonge", {"Angle de plongée maxi", "Angle de plongée maxi"}},
    {"tbAngleRemonte", {"Angle de remontée maxi", "Angle de remontée de face maxi"}},
    {"tbPorteOutil", {"Porte-outil", "Désignation du porte-outil"}},
    {"tbTirette", {"Tirette", "Désignation de la Tirette"}},
    {"tbAttachement", {"Attachement", "Désignation de l'Attachement"}},
    {"tbAdaptateur1", {"Premier adaptateur", "Désignation du premier adaptateur"}},
    {"tbAdaptateur2", {"Deuxième adaptateur", "Désignation du deuxième adaptateur"}},
    {"tbAttacheD1", {"Attachement : diamètre supérieur", "diamètre supérieur de l'attachement"}},
    {"tbAttacheL1", {"Attachement : longueur supérieure", "longueur de l'élément supérieur de l'attachement"}},
    {"tbAttacheD2", {"Attachement : diamètre inférieur", "diamètre inférieur de l'attachement"}},
    {"tbAttacheL2", {"Attachement : longueur inférieure", "longueur de l'élément inférieur de l'attachement"}},
    {"tbAdaptD1", {"Adaptateur : diamètre supérieur", "diamètre supérieur de l'adaptateur"}},
    {"tbAdaptL1", {"Adaptateur : longueur supérieure", "longueur de l'élément supérieur de l'adaptateur"}},
    {"tbAdaptD2", {"Adaptateur : diamètre inférieur", "diamètre inférieur de l'adaptateur"}},
    {"tbAdaptL2", {"Adaptateur : longueur inférieure", "longueur de l'élément inférieur de l'adaptateur"}},
    {"tbLongOutil", {"Longueur hors broche", "Longueur de l'outil hors broche"}},
    {"tbDiamCorps", {"Diamètre du corps", "Diamètre du corps d'outil"}},
    {"tbHauteurCorps", {"Hauteur du corps", "Hauteur du corps de l'outil en mm"}},
    {"tbLongTotale", {"Longueur totale", "Longueur totale de l'outil en mm"}},
};

// The same scheme for the toolbar, with a caption only and no tooltip.
const struct {
  const char* cle;
  const char* legende;
} kBoutons[] = {{"BibNew", "Nouvelle bibliothèque"},
                {"BibCopy", "Copier dans…"},
                {"BibSave", "Enregistrer"},
                {"BibDel", "Supprimer"}};

// Lives on the box; hands its visibility to the caption.
class SuiviVisibilite : public QObject {
public:
  // The box is the QObject parent, so the filter is deleted with it and nobody else has to keep
  // the pointer.
  SuiviVisibilite(QLabel* legende, QWidget* champ) : QObject(champ), legende_(legende) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    // ShowToParent and HideToParent are sent when the box itself is shown or hidden. Plain Show
    // and Hide would also come when a whole tab or the dialog changes, and would then mark the
    // label as hidden by itself.
    if (legende_ && (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent))
      legende_->setVisible(e->type() == QEvent::ShowToParent);
    // The base class returns false, so the box still receives the event it was about to handle.
    return QObject::eventFilter(o, e);
  }

private:
  // Becomes null if the label is destroyed before the box, which the test in eventFilter relies
  // on.
  QPointer<QLabel> legende_;
};

}  // namespace

// Both pointers must be valid. Call it once for a pair: each call installs one more filter.
void LieLegende(QLabel* legende, QWidget* champ) {
  legende->setBuddy(champ);
  // Copies the present state, since the filter only sees later changes. isHidden tells whether the
  // box itself is hidden; isVisible would be false for every box while the dialog is not yet on
  // screen.
  legende->setVisible(!champ->isHidden());
  champ->installEventFilter(new SuiviVisibilite(legende, champ));
}

// Compares whole names, so "tbDiam2" passes over the "tbDiam" row and stops at its own. The
// argument must not be null, because strcmp reads it.
Legende LegendeChamp(const char* champ) {
  for (const auto& l : kLegendes)
    if (std::strcmp(l.champ, champ) == 0) return l.l;
  // Empty strings rather than null, so the result can go straight into a label or a tooltip.
  return {"", ""};
}

// Same linear search and same non-null rule as LegendeChamp; an unknown key gives an empty
// caption.
const char* LegendeBouton(const char* cle) {
  for (const auto& b : kBoutons)
    if (std::strcmp(b.cle, cle) == 0) return b.legende;
  return "";
}

}  // namespace vekoutil
