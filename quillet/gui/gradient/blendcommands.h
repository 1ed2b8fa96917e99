#pragma once

#include "core/blend.h"

#include <QObject>

#include <array>
#include <utility>

class QAction;

namespace quillet {

class GradientDocument;

// Gradient -> Blend Space and Gradient -> Hue: each an exclusive choice
// whose change is one command on the document's stack, and whose check
// marks follow the document (undo, redo, open, new).
class BlendCommands : public QObject
{
    Q_OBJECT

public:
    using SpaceActions = std::array<std::pair<QAction *, BlendSpace>, 2>;
    using HueActions = std::array<std::pair<QAction *, HuePath>, 5>;

    BlendCommands(GradientDocument &document, const SpaceActions &spaces, const HueActions &hues, QObject *parent);

private:
    void _follow();

    GradientDocument &_document;
    SpaceActions _spaces;
    HueActions _hues;
};

} // namespace quillet
