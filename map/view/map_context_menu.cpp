/*
 * Builds a menu whose entries carry copies of the texts and callbacks they use, so the
 * PlaceMenuActions may be gone by the time one is chosen. The menu is returned without being
 * shown.
 */
#include "map/view/map_context_menu.h"

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

#include "geodesy/tile_name.h"
#include "i18n/qt_text.h"
#include "i18n/translatable_texts.h"

namespace tilor::map {

using i18n::Q;

QMenu* PlaceMenu(const PlaceMenuActions& actions, QWidget* parent) {
  auto* menu = new QMenu(parent);
  menu->setObjectName("MapPlaceMenu");
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const QString position = actions.positionText;
  menu->addAction(Q(i18n::rsCopyPosition),
                  [position] { QGuiApplication::clipboard()->setText(position); });
  const QString name =
      actions.tile ? QString::fromStdString(geodesy::TileName(*actions.tile)) : QString();
  QAction* copyName = menu->addAction(Q(i18n::rsCopyTileName),
                                      [name] { QGuiApplication::clipboard()->setText(name); });
  QAction* pick = menu->addAction(Q(i18n::rsPickThisTile), actions.pick);
  // Without a tile the name is empty, and disabling the entry keeps it from replacing the
  // clipboard's content with nothing.
  copyName->setEnabled(actions.tile.has_value());
  pick->setEnabled(actions.tile.has_value());
  if (actions.chooseNotation) {
    QMenu* notations = menu->addMenu(Q(i18n::rsPositionNotation));
    notations->setObjectName("PositionNotationMenu");
    // An action group is exclusive by default, so checking one notation unchecks the others; the
    // submenu owns the group.
    auto* group = new QActionGroup(notations);
    for (const PositionNotation notation :
         {PositionNotation::kDegrees, PositionNotation::kUtm, PositionNotation::kMgrs}) {
      const QString name = notation == PositionNotation::kDegrees ? Q(i18n::rsNotationDegrees)
                                                                  : GridNotationName(notation);
      QAction* action = notations->addAction(
          name, [choose = actions.chooseNotation, notation] { choose(notation); });
      action->setCheckable(true);
      // setChecked does not emit triggered, so marking the current notation does not call
      // chooseNotation while the menu is being built.
      action->setChecked(notation == actions.notation);
      group->addAction(action);
    }
  }
  return menu;
}

}  // namespace tilor::map
