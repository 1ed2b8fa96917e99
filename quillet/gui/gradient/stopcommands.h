#pragma once

#include "core/color.h"

#include <QObject>

#include <functional>

class GradientEditor;
class QAction;

namespace quillet {

class GradientDocument;

// The stop commands of the Gradient menu and the stop table's context menu
// (insert before and after, delete, move up and down, reverse), each on the
// table's current row and each one undoable change of the document; and the
// stops typed, dropped or dragged in the table. The current row follows the
// stop it acted on; the actions are enabled where they can act.
class StopCommands : public QObject
{
    Q_OBJECT

public:
    struct Actions {
        QAction *insertBefore;
        QAction *insertAfter;
        QAction *remove;
        QAction *moveUp;
        QAction *moveDown;
        QAction *reverse;
    };
    // The colour a new stop takes: the current one, as a stop.
    using CurrentStop = std::function<Color()>;
    // Says why the current colour did not become a stop.
    using Refused = std::function<void()>;
    using Notify = std::function<void(const QString &notice, int milliseconds)>;

    StopCommands(GradientDocument &document, GradientEditor *editor, const Actions &actions, CurrentStop stopColour,
                 Refused refused, Notify notify, QObject *parent);

    // The table's current row; -1 for none.
    int currentStop() const;
    // Enables the actions for the count of stops and the current row.
    void updateActions();

private:
    void _setCurrentStop(int row);

    GradientDocument &_document;
    GradientEditor *_editor;
    Actions _actions;
    CurrentStop _currentStop;
    Refused _refused;
};

} // namespace quillet
