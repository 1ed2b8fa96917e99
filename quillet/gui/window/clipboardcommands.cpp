/*
 * Moves colours, colour maps and gradients between the program and the clipboard. Copying
 * translates the selector's current index into a row of the code table or one of the listed maps,
 * then makes the text on the spot from the code model or from the gradient the callback returns.
 * Pasting tries kinds of content in a fixed order and hands what it finds to the picker, the file
 * opener, the code model or the gradient file commands. The index arithmetic rests on the order of
 * the selector's entries, so that order and the helpers that translate it have to change together.
 */
#include "gui/window/clipboardcommands.h"

#include "core/limits.h"
#include "app/codemodel.h"
#include "core/code/colormaptext.h"
#include "core/formats/gradientformats.h"
#include "gui/picker/pickablecolorlabel.h"
#include "gui/window/gradientfilecommands.h"
#include "intake/pictureintake.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QMimeData>
#include <QRegularExpression>

#include <utility>

namespace quillet {

// The selector must already hold the code forms and the first run of maps: only blank entries for
// the cosine palettes are appended here, and setMapLanguage then titles both runs. The references
// and raw pointers are kept, so what they name has to outlive this object's use of them.
ClipboardCommands::ClipboardCommands(QComboBox *copySelector, CodeModel &codeModel, PickableColorLabel *picker,
                                     GradientFileCommands &files, GradientSource gradient, OpenFiles openFiles,
                                     Notify notify, QObject *parent)
    : QObject(parent)
    , _copySelector(copySelector)
    , _codeModel(codeModel)
    , _picker(picker)
    , _files(files)
    , _gradient(std::move(gradient))
    , _openFiles(std::move(openFiles))
    , _notify(std::move(notify))
{
    for (int k = 0; k < MapEntries; ++k)
        _copySelector->addItem(QString());
    setMapLanguage(_mapLanguage);
}

// The palettes follow all code rows and the first run of maps: with 12 code rows and 6 maps they
// start at entry 18.
int ClipboardCommands::firstCosineEntry()
{
    return int(CodeModel::RowMetadata.size()) + MapEntries;
}

// Closes the gap that the maps leave between the code forms. With 12 code rows and 6 maps, entries
// 0 to 8 are rows 0 to 8, entries 9 to 14 give -1, entry 15 is row 9 and entry 17 is row 11.
// Cosine palettes, from 18 on, give -1 too, as does the -1 of a selector with nothing chosen.
int ClipboardCommands::codeRowOfEntry(int entry)
{
    const int maps = MapEntries;
    const int rows = int(CodeModel::RowMetadata.size());
    if (entry >= 0 && entry < CodeFormEntries)
        return entry;
    if (entry >= CodeFormEntries + maps && entry < rows + maps)
        return entry - maps;
    return -1;
}

// The inverse of codeRowOfEntry for rows that exist: row 8 stays entry 8, and with six maps row 9
// becomes entry 15. The row is not checked here.
int ClipboardCommands::entryOfCodeRow(int row)
{
    return row < CodeFormEntries ? row : row + MapEntries;
}

QString ClipboardCommands::mapLanguageName(CodeLanguage language)
{
    return codeLanguageTitle(language);
}

// Retitles both runs of map entries in place, which leaves the selector's current index alone, so
// a chosen map stays chosen under its new language.
void ClipboardCommands::setMapLanguage(CodeLanguage language)
{
    _mapLanguage = language;
    for (int k = 0; k < MapEntries; ++k)
    {
        const QString title = colorMapTitle(listedMapBand(k).weight, listedMapBand(k).mix);
        _copySelector->setItemText(CodeFormEntries + k,
                                   QStringLiteral("%1 colour map: %2").arg(mapLanguageName(language), title));
        _copySelector->setItemText(firstCosineEntry() + k,
                                   QStringLiteral("%1 cosine palette: %2").arg(mapLanguageName(language), title));
    }
}

QString ClipboardCommands::_mapCode(GradientWeight weight, GradientMix mix, MapForm form, const QString &name) const
{
    QString text = writeMapCode(_gradient(), {form, weight, mix}, name, _mapLanguage).text;
    // C's #include and Python's import, so that the text runs as pasted;
    // the preamble ends in the blank lines its language puts after it.
    return codePreamble(_mapLanguage) + text;
}

// Each branch only prepares the text and its notice; the clipboard is written at the end, so the
// early returns leave its contents as they were. With nothing chosen the index is -1, which fits
// no branch.
void ClipboardCommands::copy()
{
    const int entry = _copySelector->currentIndex();
    QString text;
    QString notice;
    if (const int row = codeRowOfEntry(entry); row >= 0) {
        text = _codeModel.index(row, CodeModel::ValueColumn).data(Qt::DisplayRole).toString();
        // The cell then holds a marker and not code, so it must not reach the clipboard.
        if (text == QLatin1String(NotANumberText)) {
            _notify(QStringLiteral("%1 has no way to write a NaN or an infinity: nothing copied")
                        .arg(_copySelector->currentText()),
                    CopiedMessageTime);
            return;
        }
        notice = QStringLiteral("Copied %1: %2").arg(_copySelector->currentText(), text);
    } else if (entry >= CodeFormEntries && entry < CodeFormEntries + MapEntries) {
        // The distance from the start of the run is the map's place in the list: entry 11 is
        // listedMapBand(2).
        const MapBand map = listedMapBand(entry - CodeFormEntries);
        // Made once and used for both the code and the notice, since the suffix can differ from
        // one call to the next.
        const QString name = mapFunctionName(MapForm::Polynomial, map.weight, map.mix, false, colorMapSlug());
        text = _mapCode(map.weight, map.mix, MapForm::Polynomial, name);
        notice = QStringLiteral("Copied %1 as %2").arg(_copySelector->currentText(), name);
    } else if (entry >= firstCosineEntry() && entry < firstCosineEntry() + MapEntries) {
        const MapBand map = listedMapBand(entry - firstCosineEntry());
        const QString name = mapFunctionName(MapForm::Cosine, map.weight, map.mix, false, colorMapSlug());
        text = _mapCode(map.weight, map.mix, MapForm::Cosine, name);
        notice = QStringLiteral("Copied %1 as %2").arg(_copySelector->currentText(), name);
    } else {
        return;
    }
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
    _notify(notice, CopiedMessageTime);
}

// Takes the map directly and not through the selector, so it also serves the cyclic and exact
// forms, which copy() never asks for.
void ClipboardCommands::copyMap(GradientWeight weight, GradientMix mix, MapForm form)
{
    const QString name = mapFunctionName(form, weight, mix, false, colorMapSlug());
    QString what;
    switch (form) {
    case MapForm::Polynomial: what = QStringLiteral("polynomial map"); break;
    case MapForm::Cyclic: what = QStringLiteral("cyclic map"); break;
    case MapForm::Exact: what = QStringLiteral("exact gradient"); break;
    case MapForm::Cosine: what = QStringLiteral("cosine palette"); break;
    }
    QGuiApplication::clipboard()->setText(_mapCode(weight, mix, form, name), QClipboard::Clipboard);
    _notify(QStringLiteral("Copied the %1 of %2 as %3").arg(what, colorMapTitle(weight, mix), name), CopiedMessageTime);
}

// The result is the model's own answer from setData, so a text that was recognised but that the
// model does not accept gives false as well. What is stored is the text readableForm returned, not
// the one passed in.
bool ClipboardCommands::takeColorText(const QString &text)
{
    const std::optional<std::pair<Representation, QString>> form = CodeModel::readableForm(text);
    if (!form)
        return false;
    for (int row = 0; row < _codeModel.rowCount(); ++row)
        if (CodeModel::RowMetadata[std::size_t(row)].representation == form->first)
            return _codeModel.setData(_codeModel.index(row, CodeModel::ValueColumn), form->second);
    return false;
}

void ClipboardCommands::paste()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard->mimeData();
    // Read everything first: fetching the image from another program can
    // replace the clipboard's data under our feet.
    const bool hasImage = data && carriesPicture(*data);
    const bool hasHtml = data && data->hasHtml();
    const QString html = hasHtml ? data->html() : QString();
    const QString text = data && data->hasText() ? data->text() : QString();
    bool taken = false;
    // The data afresh, as QClipboard::image() takes it: what was read above
    // may be gone by now.
    if (hasImage) {
        if (const QMimeData *current = clipboard->mimeData()) {
            const PickableColorLabel::Loaded loaded = _picker->loadFromMimeImage(*current);
            if (loaded.failed)
                _notify(QStringLiteral("The pasted picture could not be read: %1").arg(loaded.reason),
                        NothingToPasteMessageTime);
            // Set even when the picture failed to load, so that its notice is not followed by a
            // search for files and colours and a second message. HTML is still tried.
            taken = true;
        }
    }
    if (hasHtml) {
        const PickableColorLabel::Loaded loaded = _picker->loadFromHTML(html);
        if (loaded.failed)
            _notify(QStringLiteral("The pasted page's image could not be read: %1").arg(loaded.reason),
                    NothingToPasteMessageTime);
        // HTML that neither failed nor showed a picture counts as not taken: a colour copied from
        // a web page can arrive as HTML and text together, and the text must still get its turn.
        taken = taken || loaded.failed || loaded.shown;
    }
    if (taken)
        return;
    // Files copied in a file manager open as they would from the menus.
    if (const QStringList files = data ? localFilesOf(*data) : QStringList(); !files.isEmpty()) {
        _openFiles(files);
        return;
    }
    // A colour as text, as shaders write it: in the first code form that
    // reads it as a colour, as if typed into that form's row; else any
    // colour CSS writes, as its exact values.
    if (takeColorText(text))
        return;
    _notify(QStringLiteral("Nothing to paste: the clipboard holds no picture and no colour"), NothingToPasteMessageTime);
}

void ClipboardCommands::pasteGradient()
{
    // A format's own type first, in the table's order (Quillet's own
    // gradient, exact and with its blend, before the others), then text.
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    // The first data that is not empty wins, through the isEmpty() test in the loop; a type that
    // is present but empty lets the next one try.
    QByteArray text;
    for (const GradientFormat &format : gradientFormats())
        for (const QString &type : format.mimeTypes)
            if (text.isEmpty() && data && data->hasFormat(type))
                text = data->data(type);
    if (text.isEmpty() && data && data->hasText())
        text = data->text().toUtf8();
    if (text.trimmed().isEmpty()) {
        _notify(QStringLiteral("Nothing to paste: the clipboard holds no gradient"), NothingToPasteMessageTime);
        return;
    }
    // Tested before any parsing, in bytes and not characters; data of exactly the limit is still
    // accepted.
    if (text.size() > LargestTextFileBytes) {
        _notify(QStringLiteral("Cannot paste a gradient: the text is larger than %1").arg(sizeText(LargestTextFileBytes)),
                NothingToPasteMessageTime);
        return;
    }
    // The empty source name is what marks a paste for takeGradient, which then reports a refusal
    // as a notice and not in a box.
    _files.takeGradient(readAnyGradient(text), {}, QStringLiteral("Paste Gradient"));
}

void ClipboardCommands::copyGradient()
{
    // Every format under its type, so that each program takes the one it
    // reads; text is the CSS, which editors and browsers take.
    auto *data = new QMimeData;
    // Binary formats and those that cannot be both written and read are left out. Each goes under
    // its first type only, while pasteGradient looks for every type a format lists.
    for (const GradientFormat &format : gradientFormats())
        if (format.write && format.read && !format.binary && !format.mimeTypes.isEmpty())
            data->setData(format.mimeTypes.front(),
                          writeGradient(_gradient(), GradientWeight::Unweighted, GradientMix::RGB, format));
    const QByteArray css =
        writeGradient(_gradient(), GradientWeight::Unweighted, GradientMix::RGB, gradientFormat(QStringLiteral("css")));
    data->setText(QString::fromUtf8(css).trimmed());
    // The clipboard takes ownership of the data here, so it must not be deleted or used
    // afterwards.
    QGuiApplication::clipboard()->setMimeData(data);
    _notify(QStringLiteral("Copied the gradient as CSS"), CopiedMessageTime);
}

} // namespace quillet
