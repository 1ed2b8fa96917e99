/*
 * Connects a colour picker, its history and the strip showing that history, in both directions:
 * picks are recorded in the history, and an entry chosen in the strip is picked again. Meant to be
 * called once for the same three objects, since a second call would record picks twice.
 */
#include "gui/picker/historyfollow.h"

#include "app/pickhistory.h"
#include "gui/picker/pickablecolorlabel.h"
#include "gui/picker/pickhistorystrip.h"

namespace quillet {

void followPicks(PickHistory &history, PickHistoryStrip &strip, PickableColorLabel &picker)
{
    strip.setHistory(&history);
    // Read from the picker when a signal arrives, not when it is connected; a pick that is not
    // linear gives no values.
    const auto pickedValues = [&picker] {
        return picker.pickedLinear() ? std::optional(picker.pickedValue()) : std::nullopt;
    };
    QObject::connect(&picker, &PickableColorLabel::pickFinished, &history,
                     [&history, pickedValues](const QColor &color) { history.add(color, pickedValues()); });
    QObject::connect(&picker, &PickableColorLabel::stepPicked, &history,
                     [&history, pickedValues](const QColor &color) { history.addStep(color, pickedValues()); });
    QObject::connect(&picker, &PickableColorLabel::stepsInterrupted, &history, &PickHistory::endRun);
    QObject::connect(&picker, &PickableColorLabel::pickResampled, &history,
                     [&history, pickedValues](const QColor &before, const QColor &after) {
                         history.replace(before, after, pickedValues());
                     });
    QObject::connect(&picker, &PickableColorLabel::picked, &strip,
                     [&strip](const QPointF &, const QColor &color) { strip.setCurrentColor(color); });
    // The history is neither end of this connection, so it must outlive the strip or the picker.
    QObject::connect(&strip, &PickHistoryStrip::chosenAt, &picker, [&history, &picker](int index) {
        const QList<QColor> colors = history.colors();
        const QList<std::optional<Color>> values = history.values();
        if (index < 0 || index >= colors.size())
            return;
        // The two lists run in parallel; an entry with values is picked with them rather than from
        // its QColor alone.
        if (values[index])
            picker.pickValues(colors[index], *values[index]);
        else
            picker.pickColor(colors[index]);
    });
}

} // namespace quillet
