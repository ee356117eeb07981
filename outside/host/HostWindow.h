#pragma once
// The window of ardel: the view, the "ARDEL" menu and toolbar, Fichier, Insertion, Affichage and
// Fenêtre menus, the tree dock and a side list of components and coordinate systems.

#include <QMainWindow>
#include <map>
#include <memory>

class QListWidget;
class QStackedWidget;
class QMenu;
class QToolBar;
class QAction;

namespace cad {
class ModelDoc;
}

namespace host {

class Host;
class HostView;

class HostWindow : public QMainWindow {
  Q_OBJECT
public:
  explicit HostWindow(Host& host, QWidget* parent = nullptr);
  // The host may outlive the window: it is left with no call into it.
  ~HostWindow() override;
  HostView* View() const { return view_; }
  QAction* CommandAction(const std::string& text) const;
  QMenu* WindowMenu() const { return windowMenu_; }

  void OpenFile();
  void NewAssemblyCommand();
  void SaveActive();
  void SaveAsCommand();
  // "Enregistrer sous" for `doc`: false when the user cancels or the save fails.
  bool SaveAsAsked(const std::shared_ptr<cad::ModelDoc>& doc);
  void InsertComponentCommand();
  void InsertCoordSysCommand();
  void CloseActive();
  void RefreshDocuments();
  void RefreshEnabled();
  void RefreshSideList();
  // The dock shows the active document's tree control; those of closed documents go.
  void ShowTree();
  // "Configuration de l'impression…": sets the current printer the prints read.
  void ConfigurePrinter();

protected:
  // Closing the window closes every document, asking to save changed documents first; a
  // cancelled question keeps the window.
  void closeEvent(QCloseEvent* e) override;

private:
  void AddPrinterSetup(QMenu* file);
  void AddViewDirections(QMenu* view);

  Host& host_;
  HostView* view_;
  QMenu* windowMenu_;
  QListWidget* side_;
  QStackedWidget* trees_;
  std::map<std::string, QAction*> commands_;
};

}  // namespace host
