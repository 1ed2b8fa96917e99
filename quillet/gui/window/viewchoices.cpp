/*
 * Ties groups of checkable menu entries to the picker, the models, the clipboard commands and the
 * stored settings. The wiring leans on two signals of QAction: toggled comes with any change of
 * the check mark, triggered with the user's choice but not with setChecked. Wiring must come
 * before restoring, as the stored decimals reach the models through the toggled connections.
 */
#include "gui/window/viewchoices.h"

#include "app/codemodel.h"
#include "app/gradientmodel.h"
#include "app/settings.h"
#include "gui/picker/pickablecolorlabel.h"
#include "gui/window/clipboardcommands.h"
#include "ui_mainwindow.h"

#include <QActionGroup>

#include <array>
#include <utility>

namespace quillet {

namespace {

// The sample sizes of the View menu, as the picker takes them.
std::array<std::pair<QAction *, int>, 4> sampleSizeActions(const Ui::MainWindow &form)
{
    return {{{form.actionSamplePoint, 1}, {form.actionSample3, 3}, {form.actionSample5, 5}, {form.actionSample9, 9}}};
}

std::array<std::pair<QAction *, int>, 4> decimalActions(const Ui::MainWindow &form)
{
    return {{{form.actionDecimals2, 2}, {form.actionDecimals3, 3}, {form.actionDecimals4, 4}, {form.actionDecimals5, 5}}};
}

std::array<std::pair<QAction *, CodeLanguage>, 5> mapLanguageActions(const Ui::MainWindow &form)
{
    return {{{form.actionMapLanguageGlsl, CodeLanguage::GLSL},
             {form.actionMapLanguageHlsl, CodeLanguage::HLSL},
             {form.actionMapLanguageWgsl, CodeLanguage::WGSL},
             {form.actionMapLanguageC, CodeLanguage::C},
             {form.actionMapLanguagePython, CodeLanguage::Python}}};
}

} // namespace

void wireViewChoices(QObject &owner, const Ui::MainWindow &form, PickableColorLabel &picker, CodeModel &codeModel,
                     GradientModel &gradientModel, ClipboardCommands &clipboard)
{
    // A group is exclusive by default, so checking one entry unchecks the one before.
    auto *samples = new QActionGroup(&owner);
    for (const auto &[action, size] : sampleSizeActions(form)) {
        samples->addAction(action);
        // Hangs on triggered alone, so setChecked does not reach the picker; restoreViewChoices
        // sets the size itself. `size = size` copies the value out of the loop's binding for the
        // lambda to keep.
        QObject::connect(action, &QAction::triggered, &picker, [&picker, size = size] {
            picker.setSampleSize(size);
            Settings::setSampleSize(size);
        });
    }
    QObject::connect(form.actionKeepProportions, &QAction::toggled, &picker, &PickableColorLabel::setKeepProportions);
    // triggered hands over the new check state, which is what gets stored.
    QObject::connect(form.actionKeepProportions, &QAction::triggered, &owner, &Settings::setKeepProportions);
    auto *decimals = new QActionGroup(&owner);
    for (const auto &[action, count] : decimalActions(form)) {
        decimals->addAction(action);
        // Moving from 2 to 4 decimals toggles both entries: the one switched off is ignored, the
        // one switched on sets the count in both models.
        QObject::connect(action, &QAction::toggled, &owner, [&codeModel, &gradientModel, count = count](bool on) {
            if (on) {
                codeModel.setDecimals(count);
                gradientModel.setDecimals(count);
            }
        });
        QObject::connect(action, &QAction::triggered, &owner, [count = count] { Settings::setDecimals(count); });
    }
    // The language colour maps are copied in, one at a time.
    auto *mapLanguages = new QActionGroup(&owner);
    for (const auto &[action, language] : mapLanguageActions(form)) {
        mapLanguages->addAction(action);
        QObject::connect(action, &QAction::triggered, &owner, [&clipboard, language = language] {
            clipboard.setMapLanguage(language);
            Settings::setMapLanguage(language);
        });
    }
}

void restoreViewChoices(const Ui::MainWindow &form, PickableColorLabel &picker, ClipboardCommands &clipboard)
{
    // A stored size without an entry, such as 4, checks nothing and leaves the picker as it is.
    const int sampleSize = Settings::sampleSize();
    for (const auto &[action, size] : sampleSizeActions(form))
        if (size == sampleSize) {
            action->setChecked(true);
            picker.setSampleSize(size);
        }
    const CodeLanguage mapLanguage = Settings::mapLanguage();
    for (const auto &[action, language] : mapLanguageActions(form))
        if (language == mapLanguage) {
            action->setChecked(true);
            clipboard.setMapLanguage(language);
        }
    // Where setChecked changes the mark, toggled passes the count to the models and nothing is
    // stored. A count outside the range CodeModel allows checks the two decimals entry instead.
    const int decimals = Settings::decimals(CodeModel::FewestDecimals);
    for (const auto &[action, count] : decimalActions(form))
        if (count == decimals
            || (action == form.actionDecimals2 && (decimals < CodeModel::FewestDecimals || decimals > CodeModel::MostDecimals)))
            action->setChecked(true);
}

} // namespace quillet
