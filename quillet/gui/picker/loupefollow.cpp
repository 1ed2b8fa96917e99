/*
 * Seeds the loupe with the picker's present state, then keeps it current through signals, which
 * report only later changes.
 */
#include "gui/picker/loupefollow.h"

#include "gui/picker/loupe.h"
#include "gui/picker/pickablecolorlabel.h"

namespace quillet {

void followPicker(Loupe &loupe, const PickableColorLabel &picker)
{
    loupe.setPicture(picker.picture(), picker.image());
    loupe.setSampleSize(picker.sampleSize());
    loupe.setPickedPixel(picker.pickedPixel());
    // The signal carries only the shown image, so the picture is fetched. With the loupe as
    // context, the captured references are unused once either object dies.
    QObject::connect(&picker, &PickableColorLabel::imageChanged, &loupe,
                     [&loupe, &picker](const QImage &image) { loupe.setPicture(picker.picture(), image); });
    QObject::connect(&picker, &PickableColorLabel::pointerPixelChanged, &loupe, &Loupe::setPointerPixel);
    QObject::connect(&picker, &PickableColorLabel::sampleSizeChanged, &loupe, &Loupe::setSampleSize);
    // The signal carries a fractional position, not a pixel; _setPick stores the pick before
    // emitting.
    QObject::connect(&picker, &PickableColorLabel::picked, &loupe,
                     [&loupe, &picker] { loupe.setPickedPixel(picker.pickedPixel()); });
}

} // namespace quillet
