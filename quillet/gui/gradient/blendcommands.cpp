/*
 * Ties the menu actions for blend space and hue to the document. A triggered action sets the
 * document's value, and blendChanged leads to _follow(), which sets the check marks from what the
 * document then holds.
 */
#include "gui/gradient/blendcommands.h"

#include "app/gradientdocument.h"

#include <QAction>
#include <QActionGroup>

namespace quillet {

BlendCommands::BlendCommands(GradientDocument &document, const SpaceActions &spaces, const HueActions &hues,
                             QObject *parent)
    : QObject(parent)
    , _document(document)
    , _spaces(spaces)
    , _hues(hues)
{
    auto *spaceGroup = new QActionGroup(this);
    for (const auto &[action, space] : _spaces) {
        spaceGroup->addAction(action);
        connect(action, &QAction::triggered, this, [this, space = space] { _document.setBlendSpace(space); });
    }
    auto *hueGroup = new QActionGroup(this);
    for (const auto &[action, hue] : _hues) {
        hueGroup->addAction(action);
        connect(action, &QAction::triggered, this, [this, hue = hue] { _document.setHuePath(hue); });
    }
    // _follow() can't set off another command: setChecked() does not emit triggered, which the
    // actions are connected by.
    connect(&_document, &GradientDocument::blendChanged, this, &BlendCommands::_follow);
    _follow();
}

void BlendCommands::_follow()
{
    for (const auto &[action, space] : _spaces)
        action->setChecked(space == _document.blend().space);
    for (const auto &[action, hue] : _hues)
        action->setChecked(hue == _document.blend().hue);
}

} // namespace quillet
